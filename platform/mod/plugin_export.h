// The mark of what a plug-in exports to the host: its entry point and the
// few named routines the host looks up (`QuzenPack`, "SwapRsrcProc",
// "BackupEntry"). A plug-in is built with hidden symbols (qz_plugin), so
// nothing else it contains can bind to, or be bound from, the host process.
#pragma once

#define QZ_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
