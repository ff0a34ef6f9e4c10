// The program's start and end around ApplicationMain: one running copy per
// program folder, the debug options of "DAVODOD.INI", the picture and print
// options of section "All" of "QZ.INI", the built-in file-type table and the
// frame placement kept in the user profile.
//
// Headless: the frame is a record of its rectangle, not a window; nothing here
// needs a display. The running-copy check holds a lock file in the program's
// folder for the life of the process (the lock goes with the process, so a
// killed copy never blocks the next one).
//
// Errors: WinMain answers 0 always; a second copy returns at once.
#pragma once

#include <cstdint>

#include "foundation/resources/program_identity.h"
#include "platform/base/types.h"
#include "platform/tbx/layer_start.h"
#include "platform/ui/native_types.h"

// Name of the lock file that marks a running copy in the program's folder.
constexpr char kRunningCopyLockName[] = "QZServer.lock";
constexpr char kDebugOptionsFile[] = "DAVODOD.INI";
constexpr uint32_t kLayerOptionsAtLoad = 0x00010829u;
constexpr uint32_t kLayerOptionMdi = 1u << 0;
constexpr uint32_t kLayerOptionNoDebugStrings = 1u << 17;
constexpr uint32_t kLayerOptionSystemLook = 1u << 20;
// The layer's sub-window classes: the sub-window style and the class style
// added to it.
constexpr uint32_t kSubWindowStyle = 0x1000;
constexpr uint32_t kSubWindowClassStyle = 0x820;
// The frame class's menu.
constexpr char kFrameMenuName[] = "TBXMenu";

// The platform kinds of GetWindowsFlavour's answer that matter here.
enum WindowsFlavour : int16_t { kFlavourOlder = 0, kFlavour95 = 1, kFlavourNT = 2 };

// Shell globals of the start.
extern char StartupFolder[256];
extern char FrameClassName[256];
extern char DebugOptionsFileName[16];
// The command line as the program was given it (service mode reads "-s").
extern const char* ProgramCommandLine;
extern uint32_t LayerOptionFlags;
extern uint8_t LookFlag;
extern int32_t RunningFlag;
extern uint8_t LogOffAtExit;
extern int32_t ExceptionGuardSetting;
extern int16_t PrintingMethod;
extern int16_t PrintingClipping;
extern int32_t ImmediateStop;
extern uint16_t PictureOptionValue;
extern bool DelayClipConversion;
extern bool ClipPrintLayout;
extern bool PrintEPS;
extern bool PostScriptDontErase;
// The frame's rectangle (left, top, right, bottom) while it exists.
extern win::RECT FrameRect;
extern bool FrameExists;

// Reads the debug options file in the order of its table (flavour chooses the
// printing defaults) into the globals above and LayerOptionFlags.
void ReadDebugOptions(WindowsFlavour flavour);
// Section "All" of "QZ.INI": picture option value and the clipboard and
// printing switches.
void ReadAppIniOptions();
// An integer key of section "QZServer" of "QZ.INI".
int32_t ReadServerIniValue(const char* key, int32_t defaultValue);
// The same for a count, a size or a time: a value below 1 keeps the default.
int32_t ReadServerIniPositive(const char* key, int32_t defaultValue);

// True when another copy runs from the program folder (which is then left
// alone); otherwise this copy holds the folder's lock until it ends.
bool BringRunningCopyForward(const char* programFolder);
// Set when WinMain found another copy running and returned at once.
extern bool RunningCopyFound;
// Lets go of the lock taken by BringRunningCopyForward.
void ReleaseRunningCopyLock();

// The first four unsigned decimal numbers of a text (any other characters
// separate them) as left, top, right, bottom; false with fewer than four.
bool ParseFramePlacement(const char* text, win::RECT* rect);
// The saved placement when it holds four numbers inside the desktop, else
// the desktop.
win::RECT ChooseFrameRect(const char* savedText, const win::RECT& desktop);
void FitFrameToTaskbar(win::RECT* frame, const win::RECT& desktop, const win::RECT& taskbar);
// Key "MDI" of section "QZServer" of the user profile.
void SaveFramePlacement();
// Makes the frame record (the placement read back, the built-in file types
// handed to the layer); false when the layer's windows cannot start.
bool StartFrame(int32_t showCommand);

// The layer's two call-backs of the start block, kept while the frame lives.
extern LayerCallback LayerFirstCallback;
extern LayerCallback LayerSecondCallback;
void ClearLayerCallbacks();
// The frame's class (the program's folder), the layer's sub-window and
// dialog-window classes, and in MDI mode its two MDI classes. A class this
// process registered before stays registered.
bool RegisterWindowClasses();
// The frame and its client window, the layer bound to them, the title, the
// emulation's system variables; false when one of these fails.
bool CreateFrameWindow(const char* title, int32_t showCommand);
// Destroys the frame (and its client window) when there is one.
void DestroyFrameWindow();

// The exit tail for paths that end without returning through WinMain.
void TearDownShell();

// The program's main: steps of the start, ApplicationMain, the exit.
// programFolder is the POSIX folder of the program file.
int32_t WinMain(const char* programFolder, const char* commandLine, int32_t showCommand);
