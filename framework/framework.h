// The framework's front door: the classes and calls the layers above use
// most, grouped by its three libraries. Each line names the header and what
// it offers; the contract of each class is in its header. A caller that
// needs one class only may include it directly; the framework root
// (framework/root/) stands below the foundation and is not part of this.
#pragma once

// --- Core (qz_framework_core): objects, values, strings, files, the host ------
// VMemoryMgr: the one source of movable handles and fixed blocks.
#include "framework/core/object/vmemory_mgr.h"
// VStream: the sequential byte channel; VHandleStream over a handle.
#include "framework/core/object/vstream.h"
#include "framework/core/io/vhandle_stream.h"
// VValue, the common interface of every value, and the kind each class answers.
#include "framework/core/values/vvalue.h"
#include "framework/core/values/value_kinds.h"
// The plain values: VLong, VReal, VDate.
#include "framework/core/values/vlong.h"
#include "framework/core/values/vreal.h"
#include "framework/core/values/vdate.h"
// Arrays: VStringArray and the typed arrays of plain elements.
#include "framework/core/values/vstring_array.h"
#include "framework/core/values/typed_arrays.h"
// Strings: VUniString (UTF-16) and VMacString (the Mac set).
#include "framework/core/strings/vuni_string.h"
#include "framework/core/strings/vmac_string.h"
// Files and folders on disk: VFile, VFolder.
#include "framework/core/files/vfile.h"
#include "framework/core/files/vfolder.h"
// VSystem (gSystem), the system services; VResFile, a resource file.
#include "framework/core/io/vsystem.h"
#include "framework/core/io/vres_file.h"
// The picture classes, one per stored form.
#include "framework/core/pictures/picture_kinds.h"
// A frame's input: VMouseEvent, VKeyEvent.
#include "framework/core/views/vmouse_event.h"
#include "framework/core/views/vkey_event.h"
// The host call: EntryParamBlock, SendHostCode, and the entry codes by name.
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/entry_codes.h"
// VHostBridge, the one bridge between the framework and the host.
#include "framework/core/host/vhost_bridge.h"
// The bridge's language, process and environment calls.
#include "framework/core/host/host_language.h"
#include "framework/core/host/host_processes.h"
#include "framework/core/host/host_services.h"
// VDialQZ: a dialog laid out by a host form, its objects addressed by name.
#include "framework/core/host/vdial_qz.h"

// --- Views (qz_framework_views): drawing, frames, windows, plug-in areas --------
// VPort, the drawing surface, and the ports that draw off screen.
#include "framework/views/port/vport.h"
#include "framework/views/port/voffscreen_ports.h"
// The five looks.
#include "framework/views/looks/vlooks.h"
// VFrame, the rectangular screen element; VView, a frame of frames.
#include "framework/views/frames/vframe.h"
#include "framework/views/frames/vview.h"
// VCommand: one numbered, titled action.
#include "framework/views/frames/vcommand.h"
// VWindow: the root view of one native window.
#include "framework/views/windows/vwindow.h"
// VPlugIn, the framework's area; VPackage, behind one entry point.
#include "framework/views/plugin/vplugin.h"
#include "framework/views/plugin/vpackage.h"

// --- Controls (qz_framework_controls) ----------------------------------------------
// VGrid: the table control of rows and columns.
#include "framework/controls/grid/vgrid.h"
