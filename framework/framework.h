// The framework's interface: the classes and calls the layers above it may
// use, by its libraries (core, views, controls, the plug-in build). Code
// above the framework includes this header or a unit it lists, never
// another of its headers (tools/check_layers.py holds it to that, plug-ins
// included; the tests and the program's composition reach further). The
// framework root (framework/root/) stands below the foundation and is not
// part of this.
//
// Each unit below is named with what it offers; the contract of each class
// is at the top of its header. A unit not listed here is the framework's
// own and may change without notice to the layers above.
#pragma once

// --- Core (qz_framework_core): objects, values, strings, files, pictures, the host -------------------
// VEntryFilter and VFilteredEntry: what a text entry puts between the keys typed and its text.
#include "framework/core/entry/ventry_filter.h"
// VEntryMask: the input mask, a row of fixed positions (literals and input places).
#include "framework/core/entry/ventry_mask.h"
// Files and folders on disk: VFile, VFolder.
#include "framework/core/files/vfile.h"
// VFileDialogDesc: what a file dialog offers: a title, the lines of its type menu (VFileTypeFilter,
// owned, in menu order), the default line (1-based;
#include "framework/core/files/vfile_dialog_desc.h"
// VFileStream: a buffered stream over a VFile (not owned).
#include "framework/core/files/vfile_stream.h"
// VFileSystemItem: a named disk item (VFile, VFolder) — a Windows-style path plus a little cached
// state.
#include "framework/core/files/vfile_system_item.h"
// VFileTypeFilter: one line of a file dialog's type menu: a name, a main type and the framework
// types the line accepts, each with an extra value.
#include "framework/core/files/vfile_type_filter.h"
// VFolder: a folder on disk.
#include "framework/core/files/vfolder.h"
// The call-back's entry codes by name: what a package passes as the code of HostEntryDispatch
// (plugins/host/callback/entry_dispatch.h), negated or not ...
#include "framework/core/host/entry_codes.h"
// The host call: EntryParamBlock, SendHostCode, and the entry codes by name.
#include "framework/core/host/entry_param_block.h"
// Element access on the host's array values, done in place on a TaggedValue's element handle, in
// the layout of the array codec ...
#include "framework/core/host/host_arrays.h"
// The bridge's language, process and environment calls.
#include "framework/core/host/host_language.h"
// The host bridge's process, event and window-process calls: the current process, yields, pauses,
// delays and new processes of the host's scheduler, its ...
#include "framework/core/host/host_processes.h"
// The host bridge's environment services: folders and paths, the user and host settings, message
// boxes and help tips, the tool bar, picture and text ...
#include "framework/core/host/host_services.h"
// The host bridge's structure, record and field operations: tables and fields by number or name ...
#include "framework/core/host/host_structure.h"
// Host values and framework values: the host's value records (TaggedValue) and the typed result of
// a host call made into framework values and back, the ...
#include "framework/core/host/host_values.h"
// The area event as the host sends it to a plug-in area on a form: the record, and the block that
// carries it with the area's rectangle, object name and ...
#include "framework/core/host/varea_event.h"
// VDialQZ: a dialog laid out by a host form, its objects addressed by name.
#include "framework/core/host/vdial_qz.h"
// VHostExpression: a formula in the host's token form or a reference to a table's field, with the
// display format of its results.
#include "framework/core/host/vhost_expression.h"
// VFieldStream: a stream over the data of one text, picture or binary field of a table's current
// record, read from and written back to the host.
#include "framework/core/host/vfield_stream.h"
// VHostBridge, the one bridge between the framework and the host.
#include "framework/core/host/vhost_bridge.h"
// VHostExpression: a field of a table or a formula in the host's tokens, with the display format of
// its results; evaluated through the host and kept in its own stream form.
#include "framework/core/host/vhost_expression.h"
// Installs the handle and block streams as the object root's stream makers, so VObject's handle and
// block persistence work.
#include "framework/core/io/object_streams.h"
// VBlockStream: a read-only stream over caller memory.
#include "framework/core/io/vblock_stream.h"
// The framework's clipboard: typed data, text and the registry of the types that framework areas
// can paste ...
#include "framework/core/io/vclipboard.h"
// VHandleResFile: typed resources in one memory image; in its chunk form the typed-chunk
// collection of stored documents (VChunkCollection).
#include "framework/core/io/vhandle_res_file.h"
// VHandleStream: a stream over a memory-manager handle.
#include "framework/core/io/vhandle_stream.h"
// VResFile: a resource file of the layer (platform/rsrc) seen through the framework.
#include "framework/core/io/vres_file.h"
// VResFileBase: typed resources (four-character type, 16-bit id, optional name) from any source
// behind one interface, and the framework's message-text ...
#include "framework/core/io/vres_file_base.h"
// VSystem (gSystem), the system services; VResFile, a resource file.
#include "framework/core/io/vsystem.h"
// VMemoryMgr: the one source of movable handles and fixed blocks.
#include "framework/core/object/vmemory_mgr.h"
// VPagedList: a list value whose items are framework objects at 1-based positions, kept in sparse
// index tables (vsparse_table.h), so a few items at ...
#include "framework/core/object/vpaged_list.h"
// VStream: the sequential byte channel; VHandleStream over a handle.
#include "framework/core/object/vstream.h"
// Picture readers by kind (VPictureReader, VPICTReader) and the PICT opcode scanner the host uses
// to examine and repair the pictures plug-ins hand over; every length is checked against the data.
#include "framework/core/pictures/pict_reader.h"
// The picture classes, one per stored form.
#include "framework/core/pictures/picture_kinds.h"
// Pictures through QuickTime: starting and stopping it, QuickTime's handles and the copies between
// them and the layer's, the picture format codes, and ...
#include "framework/core/pictures/quicktime.h"
// VPicture: the framework's picture value (kind 10), the base of one class per stored form, each
// named by its picture kind (picture_kinds.h).
#include "framework/core/pictures/vpicture.h"
// VPictureArray: the array of pictures, kind 109.
#include "framework/core/pictures/vpicture_array.h"
// Raw text routines beside the string classes: lengths and copies of zero-terminated and
// length-prefixed (PString) texts, with no string object.
#include "framework/core/strings/string_charsets.h"
// Strings as numbers, times, dates and booleans.
#include "framework/core/strings/string_values.h"
// The Mac-set strings: VMacString keeps its bytes in a memory-manager handle (the characters and a
// 0 byte;
#include "framework/core/strings/vmac_string.h"
// VString: the framework's abstract string, a single value of kind 8.
#include "framework/core/strings/vstring.h"
// VTextConverter: the framework's one locale object.
#include "framework/core/strings/vtext_converter.h"
// Strings: VUniString (UTF-16) and VMacString (the Mac set).
#include "framework/core/strings/vuni_string.h"
// The framework's start and stop: its global services, made once in an order that respects their
// dependencies and released in the reverse.
#include "framework/core/system/framework_start.h"
// Standard colours of the current look, answered as 24-bit colour references (red in the low byte,
// blue in the high byte).
#include "framework/core/system/standard_colors.h"
// Small shims between framework code written for the Toolbox and the layer: the framework's drawing
// patterns, clipboard questions, checked handle ...
#include "framework/core/system/toolbox_shims.h"
// VChainItems: the untyped nodes of a chain list, and VChainCursor, the walk of a chain iterator.
#include "framework/core/values/chain_items.h"
// The typed arrays of plain elements: booleans (bits), words, longs, reals, times and dates (kinds
// 100, 101, 102, 104, 105, 106).
#include "framework/core/values/typed_arrays.h"
// Shared steps of the scalar value classes: reaching the contents behind a data pointer, truncating
// reals, the raw and streamed headers.
#include "framework/core/values/value_cells.h"
// Value kinds: the number GetValueKind answers for each value class, and the mapping between an
// array kind and the kind of its elements.
#include "framework/core/values/value_kinds.h"
// VArrayListOf, VArrayListPtrOf and VArrayIteratorOf: lists whose items lie back to back in one
// movable block (array_items.h does the work;
#include "framework/core/values/varray_list.h"
// VArrayValue: a numbered sequence of elements of one kind in one movable block, the base of the
// typed arrays (typed_arrays.h).
#include "framework/core/values/varray_value.h"
// VBoolean and VBoolInMem: the boolean value, kind 1.
#include "framework/core/values/vboolean.h"
// VChainListOf, VChainListPtrOf and VChainIteratorOf: lists of pointer-sized (or smaller) items,
// one heap node per item (chain_items.h does the work;
#include "framework/core/values/vchain_list.h"
// VDate and VDateInMem: the date value, kind 7, and the calendar arithmetic.
#include "framework/core/values/vdate.h"
// VHour and VHourInMem: the time value, kind 6.
#include "framework/core/values/vhour.h"
// The plain values: VLong, VReal, VDate.
#include "framework/core/values/vlong.h"
// VLong8 and VLong8InMem: the signed 64-bit value, kind 12.
#include "framework/core/values/vlong8.h"
// VNullValue: the value of kind 0, made for kinds that have no class.
#include "framework/core/values/vnull_value.h"
// VReal and VRealInMem: the 8-byte IEEE real value, kind 5.
#include "framework/core/values/vreal.h"
// Arrays: VStringArray and the typed arrays of plain elements.
#include "framework/core/values/vstring_array.h"
// VValue, the common interface of every value, and the kind each class answers.
#include "framework/core/values/vvalue.h"
// VWord and VWordInMem: the signed 16-bit value, kind 2.
#include "framework/core/values/vword.h"
// VKeyEvent: one key press as the frames receive it: the character typed (a UTF-16 code unit;
#include "framework/core/views/vkey_event.h"
// A frame's input: VMouseEvent, VKeyEvent.
#include "framework/core/views/vmouse_event.h"

// --- Views (qz_framework_views): drawing, frames, windows, text, plug-in areas -----------------------
// BorderLineRecord: the quick reports' description of one border line, four bytes: style, red,
// green, blue.
#include "framework/views/borders/border_line_record.h"
// BordersPreviewView: the sample of the quick reports' borders dialog (its object "vPreview"): a
// frame of one cell, two columns, two rows or both, each ...
#include "framework/views/borders/borders_preview_view.h"
// LineStyleChooser: the line styles of the quick reports' borders dialog (its object "vChooser"): a
// cell grid of six items, 0x100, 1, 2, 3, 4, 5, each ...
#include "framework/views/borders/line_style_chooser.h"
// The chooser buttons of the toolbars: a button frame with the current choice of the command as a
// swatch, opening a palette menu on a click.
#include "framework/views/controls/vchooser_view.h"
// VCellChooser: a chooser that shows a list of 32-bit values as a grid of cells of a given size
// (columns = width / cell width, the cells filling the rows in turn), ...
#include "framework/views/controls/vcell_chooser.h"
// VControlView: the base of the small self-drawn controls, a view bound to a command whose value it
// shows and whose number a click sends up the frame chain.
#include "framework/views/controls/vcontrol_view.h"
// VButtonView: the push button ('XBUT'), bound to a command.
#include "framework/views/controls/vbutton_view.h"
// The check box ('XCHK') and the radio button: controls whose command value is their state.
#include "framework/views/controls/vcheck_box_view.h"
// The drop-down list ('XDRP'): the current choice of its command and a pop-up list of the choices.
#include "framework/views/controls/vdrop_down_view.h"
// VProgress: what a long operation reports its progress to, step by step.
#include "framework/views/docks/vdelayed_progress.h"
// VDockView: a view that holds one inner view and arranges toolbars around it: bars docked at the
// top, bottom, left and right edges, floating bars in ...
#include "framework/views/docks/vdock_view.h"
// VToolbar: a bar of small controls that a dock view arranges on one of its edges or shows floating
// in a window of its own.
#include "framework/views/docks/vtoolbar.h"
// VCommand: one numbered, titled action.
#include "framework/views/frames/vcommand.h"
// VDragger: the framework's mouse drag.
#include "framework/views/frames/vdragger.h"
// VDropSite: what a frame can give and take in a drag between frames.
#include "framework/views/frames/vdrop_site.h"
// VFrame, the rectangular screen element; VView, a frame of frames.
#include "framework/views/frames/vframe.h"
// VScrollBar: a scroller's bar drawn through the look (arrows, page areas, a proportional thumb).
#include "framework/views/frames/vscroll_bar.h"
// VScrolledView: a view whose content is larger than the view.
#include "framework/views/frames/vscrolled_view.h"
// VScroller: the frame around one scrolled view (its content) with an optional horizontal and an
// optional vertical scroll bar.
#include "framework/views/frames/vscroller.h"
// VView: a frame that contains frames.
#include "framework/views/frames/vview.h"
// VPictureShape: a picture placed as a shape, which is what the port draws (VPort::DrawPicture).
#include "framework/views/geometry/vpicture_shape.h"
// VPoint: a point of 32-bit coordinates in whoever holds it's space.
#include "framework/views/geometry/vpoint.h"
// VRegion: a shape holding a GDI region and an owned flag.
#include "framework/views/geometry/vregion.h"
// VPolygon: a closed polygon of points, for polygon regions.
#include "framework/views/geometry/vpolygon.h"
// The shapes: a bounding box (x, y, width, height, 32-bit each) and what each kind adds.
#include "framework/views/geometry/vshape.h"
// The five looks.
#include "framework/views/looks/vlooks.h"
// VDialogAreaView: the framework's dialog area, the object a dialog's CreateAreaObject answers for
// a plug-in area on its form. ...
#include "framework/views/plugin/vdialog_area_view.h"
// VDesignPlugIn: a plug-in area as the host's form editor shows it.
#include "framework/views/plugin/vdesign_plug_in.h"
// VPackage: the object behind one entry point of the plug-in interface.
#include "framework/views/plugin/vpackage.h"
// VPlugInDocMgr: where a plug-in area's document lives while its form is edited.
#include "framework/views/plugin/vplug_in_doc_mgr.h"
// VPlugIn, the framework's area; VPackage, behind one entry point.
#include "framework/views/plugin/vplugin.h"
// VDialogAreaView: the framework's dialog area, which a dialog makes for a plug-in area on its form.
#include "framework/views/plugin/vdialog_area_view.h"
// VMetafilePort: a port that records everything drawn on it into an enhanced metafile and hands the
// recording over as a picture.
#include "framework/views/port/vmetafile_port.h"
// Ports that draw somewhere other than straight onto a window: VBufferedPort a window's port that
// can compose one frame in a memory bitmap and copy ...
#include "framework/views/port/voffscreen_ports.h"
// VPort, the drawing surface, and the ports that draw off screen.
#include "framework/views/port/vport.h"
// VSplitPane: one cell of a split view (VSplitView): a pane without bars or boxes of its own at
// first, that knows its pane column and row (1-based) and ...
#include "framework/views/split/vsplit_pane.h"
// The stream form of a help or comment text ('HECO'), one codec for the reader and the writer.
#include "framework/views/text/help_comment_stream.h"
// VPortSetter: makes a toolbox port current for one operation and puts the caller's back.
#include "framework/views/text/vport_setter.h"
// VRichTextArea: the text area that shows its text in a native rich edit control ("RichEdit20A"), a
// child window of the view's native window laid over ...
#include "framework/views/text/vrich_text_area.h"
// VTextArea: the abstract view of every styled text area (offsets, selection, faces, colours).
#include "framework/views/text/vtext_area.h"
// VTextEditView: the content of a text-edit area.
#include "framework/views/text/vtext_edit_view.h"
// VWindow: the root view of one native window.
#include "framework/views/windows/vwindow.h"

// --- Controls (qz_framework_controls): dialogs, menus, grids, printing -------------------------------
// VGrid: the table control of rows and columns.
#include "framework/controls/grid/vgrid.h"
// The host's tables and fields as a framework menu (a sub-menu of fields per table).
#include "framework/controls/menus/vfield_menu.h"
// The self-drawn grid menus: a colour palette menu (16 x 16 cells of 'pltt' 9000 with a preview
// strip and the command's named colours below) and a ...
#include "framework/controls/menus/vgrid_menus.h"
// VMenu: a framework menu of items read from an 'XMNU' resource or made by program.
#include "framework/controls/menus/vmenu.h"
// The items of a framework menu (VMenu).
#include "framework/controls/menus/vmenu_items.h"
// VPrintRecord: the framework's print settings and the running job, apart from any printer system
// (VWinPrintRecord adds the printer).
#include "framework/controls/printing/vprint_record.h"
// VWinPrintRecord: the print record on the system's printers (winspool): the chosen printer's
// DEVMODE and DEVNAMES, the page-setup and print dialogs ...
#include "framework/controls/printing/vwin_print_record.h"
// NativeRichTextView: the framework's native rich-text view, the rich text area (VRichTextArea,
// over the rich edit control) with what the comment areas ...
#include "framework/controls/richtext/native_rich_text_view.h"

// --- The plug-in build (qz_framework_plugin) ---------------------------------------------------------
// The framework's start and stop inside a plug-in.
#include "framework/plugin/plugin_framework.h"
// VPictureHolder: one picture a document draws, owned, with the size it takes on the page (the
// picture's own when it is given).
#include "framework/plugin/vpicture_holder.h"
// Picture kinds of the plug-in build and the conversion of image file data through the layer's
// importer.
#include "framework/plugin/picture_formats.h"
// VPictureTable: the named pictures an area offers the host, each entry a name and two kind flags
// (which lists of the area the name belongs to).
#include "framework/plugin/vpicture_table.h"
// VOutputPlugIn and VPrintingPlugIn: an area of a display-only form, and one of a printed form
// that the host prints slice by slice.
#include "framework/plugin/voutput_plug_in.h"
