/*
 * Builds, draws and runs the window of one backup run, for sets written to disk and for logs sent
 * to a log server. OpenBackupWindow reads a dialog layout into the state held at run->panels, and
 * the drawing functions find their places in it by item number through ItemTextOrigin.
 * BackupWindowRound takes at most one event a call, passes it to a click, menu or key handler, and
 * answers false once the run has failed or quitting was asked. Handlers change the run, refresh
 * sizes and start test where needed, and redraw; SetControlStates then derives the buttons from
 * the run.
 */
#include "plugins/qzbackup/backup_window.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/fs/win_file_dialogs.h"
#include "platform/mem/handles.h"
#include "platform/qd/color_icons.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/tbx/display_devices.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "platform/text/charsets.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"
#include "plugins/qzbackup/backup_dialogs.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_messages.h"
#include "plugins/qzbackup/backup_served.h"
#include "plugins/qzbackup/backup_project.h"
#include "plugins/qzbackup/backup_request.h"
#include "plugins/qzbackup/backup_window_dialogs.h"
#include "plugins/qzbackup/mirror_info.h"
#include "plugins/qzbackup/mirror_link.h"
#include "plugins/qzbackup/backup_text.h"
#include "plugins/qzbackup/backup_volumes.h"
#include "plugins/qzbackup/copy_engine.h"

namespace qzbackup {

namespace {

constexpr int16_t kWindowDefinition = 4;
constexpr int16_t kWindowKind = 4;
constexpr int16_t kButtonDefinition = 0;
constexpr int16_t kCheckBoxDefinition = 1;
// The dialog item list's type for a check box: 4 for a control plus 1 for its kind, compared after
// the top bit is masked off.
constexpr int16_t kCheckBoxKind = 5;
constexpr int16_t kPlainSize = 9, kLargeSize = 12;
constexpr uint8_t kBold = 1;
constexpr int16_t kRightColumn = 296;  // items from here on stand in the right column
// Three seconds at the toolbox's 60 ticks a second; BackupWindowRound looks for new volumes no
// more often than this.
constexpr uint32_t kRefreshTicks = 180;
// The highest item number the drawing uses. A layout with fewer items is refused by
// OpenBackupWindow.
constexpr int16_t kLastItem = 47;
// Bars: a light background, a dark fill.
constexpr Pattern kBarBack{{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};
constexpr Pattern kBarFill{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
constexpr RGBColor kRed{0xFFFF, 0, 0};
constexpr RGBColor kBlack{0, 0, 0};

// Null until OpenBackupWindow has succeeded and again after DisposeBackupWindow. The public
// drawing functions test for that; several helpers here do not, so they may run only while the
// window exists.
BackupWindowState* StateOf(const BackupRun& run) { return run.panels; }

// Sizes 9 and 12 of the plug-in's texts are drawn a step larger.
void UseTextSize(int16_t size) {
  // Width measures with the port's current font and size, so this has to come before measuring as
  // well as before drawing.
  SetTextFont(0);
  SetTextSize(size == kPlainSize ? 11 : size == kLargeSize ? 15 : size);
}

std::string ListText(int16_t list, int16_t index) {
  Str255 text{};
  BackupString(list, index, text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string PText(ConstStringPtr s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// DrawString and Width cut at the same 255 bytes, so what is measured is what gets drawn.
void DrawString(const std::string& text) {
  DrawTextRun(text.data(), 0, int16_t(text.size() > 255 ? 255 : text.size()));
}

int16_t Width(const std::string& text) {
  return MeasureTextRun(text.data(), 0, int16_t(text.size() > 255 ? 255 : text.size()));
}

// The text cut to the box (a cut text ends with "_"), erased first.
void DrawTextFitted(const Rect& box, std::string text) {
  EraseRectArea(&box);
  UseTextSize(kPlainSize);
  const int16_t width = int16_t(box.right - box.left);
  // Bytes are dropped from the end until 8 pixels are free for the "_". In a box 100 wide, a text
  // of 120 is shortened until it measures less than 92; a text of exactly 100 is left whole.
  if (Width(text) > width) {
    while (!text.empty() && Width(text) >= width - 8) text.pop_back();
    text += "_";
  }
  MovePenTo(int16_t(box.left + 2), int16_t(box.bottom - 3));
  DrawString(text);
}

// A value's box beside its label's: from the label's right side to `right`.
Rect ValueRect(const Rect& label, int16_t right) {
  // Top and bottom stay the label's, and both texts are drawn 3 pixels above the bottom, so label
  // and value share a baseline.
  Rect r = label;
  r.left = label.right;
  r.right = right;
  return r;
}

// Makes the window's port current for a scope and puts the former one back on every way out.
// Measuring, pen moves and drawing all act on the current port. Keepers may be nested, as each
// restores what it found.
class PortKeeper {
 public:
  explicit PortKeeper(WindowPtr window) : saved_(CurrentPort()) {
    SetCurrentPort(reinterpret_cast<GrafPtr>(window));
  }
  ~PortKeeper() { SetCurrentPort(saved_); }
  // A copy would restore the saved port a second time, at a moment nobody expects.
  PortKeeper(const PortKeeper&) = delete;
  PortKeeper& operator=(const PortKeeper&) = delete;

 private:
  GrafPtr saved_;
};

// Where a value's box ends. A label at 10 belongs to the left column and its value ends at 292; a
// label at 300 in a window 600 wide has its value end at 592.
int16_t ColumnRight(const BackupRun& run, const Rect& r) {
  const BackupWindowState* s = StateOf(run);
  const int16_t width = s && s->window ? int16_t(s->window->port.portRect.right - s->window->port.portRect.left) : 0;
  return r.left < kRightColumn ? int16_t(kRightColumn - 4) : int16_t(width - 8);
}

// The value of item `item` drawn beside its label.
void DrawValue(BackupRun* run, int16_t item, const std::string& text, bool red = false) {
  Rect label{};
  // An item the layout lacks, or gives an empty box, is simply not drawn, so callers need not ask
  // which layout is in use.
  if (!ItemTextOrigin(*run, item, &label)) return;
  const Rect box = ValueRect(label, ColumnRight(*run, label));
  // The foreground colour belongs to the port and outlives this call, so black is set again right
  // after the text; otherwise whatever is drawn next would be red too.
  if (red) SetForeRGB(&kRed);
  DrawTextFitted(box, text);
  if (red) SetForeRGB(&kBlack);
}

// Clears the same box DrawValue fills, computed the same way; the two must stay in step or remains
// of an old value would be left standing.
void EraseValue(BackupRun* run, int16_t item) {
  Rect label{};
  if (!ItemTextOrigin(*run, item, &label)) return;
  const Rect box = ValueRect(label, ColumnRight(*run, label));
  EraseRectArea(&box);
}

std::string DateTime(uint32_t seconds) {
  // Zero stands for no date and shows as "-". Other values come out like "2001-03-09 - 07:05".
  if (seconds == 0) return "-";
  DateRecord d{};
  SecondsToDateRecord(seconds, &d);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d - %02d:%02d", d.year, d.month, d.day, d.hour, d.minute);
  return text;
}

std::string Kilobytes(int64_t kilobytes) {
  Str255 text{};
  // The figure is held between 0 and 0xFFFFFFFF before it is narrowed: a negative one would
  // otherwise turn into nearly 4 TB, and a larger one would lose its upper bits.
  FormatKilobytes(uint32_t(kilobytes < 0 ? 0 : kilobytes > 0xFFFFFFFF ? 0xFFFFFFFF : kilobytes), text);
  // An empty answer from the formatter is replaced by a zero with its unit, so the field does not
  // look blank.
  return text[0] ? PText(text) : std::string("0") + ListText(10782, 3);
}

void DrawPictureAt(int16_t id, const Rect& at) {
  if (PicHandle picture = FetchResource(FourCC("PICT"), id)) (void)DrawPictureInRect(picture, &at);
}

// The run's volume table, made and filled at the first call and not enumerated again by later
// ones; callers that need fresh entries call EnumerateVolumes themselves. Null when memory is
// short.
VolumeTable* Volumes(BackupRun* run) {
  if (run->volumes == nullptr) {
    run->volumes = new (std::nothrow) VolumeTable;
    if (run->volumes != nullptr) EnumerateVolumes(run->volumes);
  }
  // Copied at each call because VolumeIcon tells the chosen volume by the table's own `current`,
  // while the rest of the window works with run->currentVolume.
  if (run->volumes != nullptr) run->volumes->current = run->currentVolume;
  return run->volumes;
}

// Null when nothing is chosen (-1), the index lies past the table, or there is no table. The
// pointer leads into the table itself, so what it reads changes when the table is enumerated
// again.
const uint8_t* CurrentEntry(BackupRun* run) {
  VolumeTable* t = Volumes(run);
  if (t == nullptr || run->currentVolume < 0 || run->currentVolume >= t->count) return nullptr;
  return t->entries + run->currentVolume * kVolumeEntrySize;
}

// Entry fields are read by copying because they need not be aligned: the 32-bit size starts at
// byte 6 of its entry. The bytes are in the machine's own order.
int16_t Get16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
uint32_t Get32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

std::string DriveName(int16_t drive) {
  // Drive 1 gives "A:" and drive 3 "C:"; 0 or 27 gives "?" and not some character outside the
  // letters.
  if (drive < 1 || drive > 26) return "?";
  return std::string(1, char('A' + drive - 1)) + ":";
}

// Right and bottom edges lie outside, so two boxes sharing an edge never both claim a point.
bool Inside(const Rect& r, Point p) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

// Anything but the first state counts, so a run that has failed is also "started" and its options
// stay locked.
bool Started(const BackupRun& run) { return run.state != kRunNotStarted; }

std::string MenuTitle(const BackupWindowState& s, int16_t index) {
  // A menu whose resource is missing still has a title from the texts (13 to 15), so the strip
  // keeps three places and the places of the others hold.
  if (s.menus[index] == nullptr) return ListText(kVolumeTexts, int16_t(13 + index));
  Str255 title{};
  GetMenuTitle(s.menus[index], title);
  return PText(title);
}

// The menu whose title in the strip is under `h` (-1 for none).
int16_t MenuAt(BackupRun* run, int16_t h, int16_t* left) {
  // Walks the titles with the same start at 8 and the same gap of 16 as DrawMenuStrip, so the two
  // must be changed together. A first title 40 wide answers for 4 to 51, and the second, drawn at
  // 64, from 60 on. `left` is written only on a hit.
  const BackupWindowState* s = StateOf(*run);
  UseTextSize(kPlainSize);
  int16_t at = 8;
  for (int16_t index = 0; index < 3; ++index) {
    const int16_t width = Width(MenuTitle(*s, index));
    if (h >= at - 4 && h < at + width + 4) {
      *left = at;
      return index;
    }
    at = int16_t(at + width + 16);
  }
  return -1;
}

// Save is dimmed while the project is unchanged, close without a file.
void DimProjectItems(BackupRun* run) {
  // Items 5 and 4 are the save and close cases of RunMenuCommand. Dimming also silences their
  // command keys, because the key search passes over disabled items. It has to be called again
  // whenever projectChanged or projectRefnum may have changed.
  MenuHandle project = StateOf(*run)->menus[0];
  if (project == nullptr) return;
  if (run->projectChanged) UndimMenuItem(project, 5);
  else DimMenuItem(project, 5);
  if (run->projectRefnum > 0) UndimMenuItem(project, 4);
  else DimMenuItem(project, 4);
}

void DrawMenuStrip(BackupRun* run) {
  BackupWindowState* s = StateOf(*run);
  // The titles have all rows of the strip but the last, which holds the dividing line. The
  // layout's items begin below it, since ItemTextOrigin moves them down by kWindowMenuStrip.
  const Rect strip{0, 0, int16_t(kWindowMenuStrip - 1), s->window->port.portRect.right};
  EraseRectArea(&strip);
  UseTextSize(kPlainSize);
  int16_t h = 8;
  for (int16_t index = 0; index < 3; ++index) {
    const std::string title = MenuTitle(*s, index);
    MovePenTo(h, int16_t(strip.bottom - 2));
    DrawString(title);
    h = int16_t(h + Width(title) + 16);
  }
  MovePenTo(0, int16_t(kWindowMenuStrip - 1));
  DrawLineTo(strip.right, int16_t(kWindowMenuStrip - 1));
}

void DrawControls(BackupRun* run) {
  for (ControlHandle c = FirstWindowControl(StateOf(*run)->window); c != nullptr; c = NextWindowControl(c))
    DrawControlRecord(c);
}

// Controls as the run's state wants them: before the start everything but
// stop; while copying only stop and quit.
void SetControlStates(BackupRun* run) {
  // Computes each state afresh from the run, with 255 for dimmed and 0 for active.
  // BackupWindowRound ends with it, so a handler that dims controls for a while need not remember
  // what they were.
  BackupWindowState* s = StateOf(*run);
  const bool going = run->state == kRunGoing;
  const uint8_t* e = CurrentEntry(run);
  // A disk backup does not start on a marked volume nor after an eject
  // until a volume is chosen again.
  const bool noVolume = run->toDisk && (s->ejected || (e != nullptr && (e[11] || e[12])));
  if (s->start) HiliteControlRecord(s->start, going || run->state == kRunFailed || noVolume ? 255 : 0);
  if (s->stop) HiliteControlRecord(s->stop, going ? 0 : 255);
  // Only a removable volume (byte 10) that is not in use (byte 12) can be ejected, and not during
  // a copy.
  if (s->eject) HiliteControlRecord(s->eject, !going && e != nullptr && e[10] && !e[12] ? 0 : 255);
  // The order is that of kOptionItems and of the pointers in ToggleOption; index 4 is the
  // removable disks' option in all three.
  const uint8_t values[5] = {run->withData, run->withStructure, run->withLog, run->verifyWrites, run->removableMedia};
  for (int k = 0; k < 5; ++k) {
    if (s->options[k] == nullptr) continue;
    SetControlRecordValue(s->options[k], values[k]);
    // The options describe a full backup, so they are dimmed for a log backup as well as after the
    // start.
    HiliteControlRecord(s->options[k], Started(*run) || !run->fullBackup ? 255 : 0);
  }
}

// The further files' line: its label (43), the name or count (44) and the
// label of a count (45).
bool InFurtherFiles(const BackupRun& run, Point local) {
  for (int16_t item : {kFurtherLabelItem, kFurtherValueItem, int16_t(kFurtherValueItem + 1)}) {
    Rect r{};
    if (ItemTextOrigin(run, item, &r) && Inside(r, local)) return true;
  }
  return false;
}

// Alert `item` of the run's alert texts, `extra` (a name) below it.
void RunAlert(int16_t item, ConstStringPtr extra = nullptr) {
  Str255 text{}, none{};
  BackupString(kRunAlerts, item, text);
  DebugTrace("run alert");
  (void)ShowBackupAlert(kSchedulerAlert, text, extra != nullptr ? extra : none, none);
}

// The volume's name as the strip shows it ("C:").
void EntryName(const uint8_t* e, StringPtr name) {
  const std::string n = DriveName(Get16(e + 2));
  SetPString(name, n.c_str());
}

// A click in the strip before the start: a volume of a disk backup becomes
// the target, a server of a log backup the one the log goes to.
void ClickStrip(BackupRun* run, Point local) {
  const int16_t chosen = VolumeAtPoint(*run, local);
  if (chosen < 0) return;
  if (run->toDisk) {
    // A click on the volume already chosen must not mark the project as changed.
    if (chosen == run->currentVolume) return;
    SelectVolume(run, chosen);
    // SelectVolume reports through run->error. On an error the ejected flag stays set, so after an
    // eject the Start button remains dimmed.
    if (run->error != 0) return;
    StateOf(*run)->ejected = false;
    if (run->clientHost) {
      // The request takes the command's parameters: a number from 1.
      int16_t number = int16_t(chosen + 1);
      void* params[1] = {&number};
      (void)BackupRequest(31, reinterpret_cast<intptr_t>(params), nullptr, nullptr);
    }
    // Sizes come before the strip, the panel and the start test, because the panel shows figures
    // worked out from them and the test judges the new target.
    run->projectChanged = 1;
    // A client's sizes are the server's, as its last answer gave them.
    if (!run->clientHost) ComputeSizes(run);
    DrawVolumeStrip(run);
    DrawVolumeInfo(run);
    // The refusal is only told: the volume stays chosen, and the user may pick another or change
    // the options.
    if ((StartTest(run) & kStartAllowed) == 0) {
      Str255 name{};
      if (const uint8_t* e = CurrentEntry(run)) EntryName(e, name);
      RunAlert(kVolumeRefusedAlert, name);
    }
    return;
  }
  if (chosen == run->mirrorIndex) return;
  // The old connection is ended while mirrorIndex still names its server; only then does the new
  // index take its place.
  if (run->connected) DisconnectFromServer(run);
  run->mirrorIndex = chosen;
  // The record kept in the run is still the former server's, so it is marked as not read before
  // the new server is asked.
  run->mirrorInfoRead = 0;
  run->connected = 0;
  // A server that cannot be reached stays the chosen one with `connected` at 0, which PressStart
  // tests before it sends anything.
  if (!Connect2Server(run)) {
    RunAlert(kNoServerAlert);
  } else {
    run->connected = 1;
    (void)CheckMirrorInfo(run);
  }
  run->projectChanged = 1;
  DrawMirrorStrip(run);
}

// Eject: refused while the volume holds files in use; otherwise the volume
// goes out of the table and nothing is chosen.
void PressEject(BackupRun* run) {
  const uint8_t* e = CurrentEntry(run);
  if (e == nullptr || !run->localFiles) return;
  Str255 name{};
  EntryName(e, name);
  // A volume is held back when its entry says in use, or when one of the run's own data segments
  // lies on it.
  if (e[12] || IsSegmentVolume(*run, Get16(e))) {
    RunAlert(kVolumeUnusableAlert, name);
    return;
  }
  // `e` points into the table that is enumerated again below, so all that is needed from it is
  // read before that.
  EjectVolume(Get16(e + 2));
  run->currentVolume = -1;
  BackupWindowState* s = StateOf(*run);
  // Holds the Start button dimmed in SetControlStates until ClickStrip has chosen a volume again;
  // without the flag, the missing entry alone would not dim it.
  s->ejected = true;
  if (s->start) HiliteControlRecord(s->start, 255);
  if (s->eject) HiliteControlRecord(s->eject, 255);
  if (VolumeTable* t = Volumes(run)) EnumerateVolumes(t);
  DrawBackupWindow(run);
}

// An option box toggled before the start. The removable disks' option
// needs a readable volume the drive table lists as removable.
void ToggleOption(BackupRun* run, int option) {
  // Same order as kOptionItems, since `option` is the index the control was found at.
  uint8_t* values[5] = {&run->withData, &run->withStructure, &run->withLog, &run->verifyWrites, &run->removableMedia};
  const uint8_t next = *values[option] ? 0 : 1;
  if (option == 4 && next) {
    const uint8_t* e = CurrentEntry(run);
    // The volume must be readable (its reference is not 0). A client goes by the entry the server
    // sent, because its own drive table describes another machine.
    const bool removable = e != nullptr && Get16(e) != 0 &&
                           (run->clientHost ? e[10] != 0 : IsRemovableInTable(Get16(e + 2)));
    if (!removable) {
      // The name stays empty when no volume is chosen; the alert then shows its text alone. The
      // option keeps its old value.
      Str255 name{};
      if (e != nullptr) EntryName(e, name);
      RunAlert(kVolumeUnusableAlert, name);
      return;
    }
  }
  *values[option] = next;
  // Only a notice: the log option is already set and stays so.
  if (option == 2 && next && run->mirrorMode) RunAlert(kLogToServerAlert);
  run->projectChanged = 1;
  // A client's server takes the options and recomputes its sizes.
  if (run->clientHost) SendOptionsToServer(run);
  else ComputeSizes(run);
  // The start test reads the target's kind into the removable option; the
  // user's choice stands over it.
  const uint8_t removable = run->removableMedia;
  (void)StartTest(run);
  // Put back only when this very option was toggled. After any other option, the value StartTest
  // worked out for the target remains.
  if (option == 4) run->removableMedia = removable;
  DrawBackupWindow(run);
}

// The Start button: every control dimmed while the copy begins; a start
// the target refuses says why and gives the controls back.
void PressStart(BackupRun* run) {
  // Dimming comes first so that no control looks usable during a long start. Each way out leaves
  // states that SetControlStates sets right again, at the latest when the round ends.
  BackupWindowState* s = StateOf(*run);
  for (ControlHandle c = FirstWindowControl(s->window); c != nullptr; c = NextWindowControl(c))
    HiliteControlRecord(c, 255);
  // A log backup with a connected server sends its log and has no use for the volume tests below.
  if (!run->toDisk && run->connected && run->mirrorIndex >= 0) {
    (void)StartSendingToServer(run);
    return;
  }
  // The target's own reasons first: a removable drive without its disk
  // asks for one; a volume with room that cannot take the set now (its
  // start test refuses it, or database files are open on it) says so and
  // nothing starts.
  const uint8_t* e = CurrentEntry(run);
  if (run->toDisk && e != nullptr && !run->clientHost) {
    Str255 name{}, none{};
    EntryName(e, name);
    // Removable with a volume reference of 0 means the drive has no readable disk.
    if (e[10] && Get16(e) == 0) {
      // Asked for its disk first; the start then goes on with it.
      DebugTrace("no disk in the drive");
      (void)ShowBackupAlert(kInsertDiskAlert, name, none, none);
    }
    int64_t sizeKB = 0, freeKB = 0;
    // The room must exceed the set: 500 KB free are 512000 bytes, so a set of exactly 512000 bytes
    // does not count as fitting. When it does not fit, or the space is unknown, the decision is
    // left to StartBackupCopy.
    const bool roomy = TargetVolumeSpace(*run, &sizeKB, &freeKB) && freeKB * 1024 > run->bytesToWrite;
    const bool inUse = IsSegmentVolume(*run, Get16(e));
    if (roomy && (inUse || (StartTest(run) & kStartAllowed) == 0)) {
      RunAlert(kVolumeBusyAlert, name);
      if (inUse) RunAlert(kVolumeBusyAlert, name);
      SetControlStates(run);
      DrawBackupWindow(run);
      // Nothing has been begun on this way out: the state is still "not started", and the user may
      // choose another volume and press Start again.
      return;
    }
  }
  // Refused for want of a volume, the window says so as kind 41 does.
  const int16_t refused = StartBackupCopy(run, 41);
  if (refused == 0) {
    DrawBackupWindow(run);
    return;
  }
  run->error = refused;
  // There are two kinds of refusal. With the state at failed the run is over, and the next
  // BackupWindowRound answers false; otherwise the state is untouched and a new start is possible.
  if (run->state == kRunFailed) {
    // The set could not be begun (its first segment, or what to copy):
    // the run cannot go on, and says why.
    Str255 text{};
    BackupString(kBackupMessageList, BackupMessageItem(refused), text);
    RunAlert(kCannotGoOnAlert, text);
    DrawBackupWindow(run);
    return;
  }
  Str255 why{}, text{}, none{};
  // Two texts go into one alert: the general sentence that the start was refused, and below it the
  // message for this error number.
  BackupString(kVolumeTexts, kStartRefusedItem, why);
  BackupString(kBackupMessageList, BackupMessageItem(refused), text);
  DebugTrace("start refused");
  (void)ShowBackupAlert(kSchedulerAlert, why, text, none);
  SetControlStates(run);
  DrawBackupWindow(run);
}

}  // namespace

// Gives the box of item `index` (from 1) in window coordinates and, as a side effect, moves the
// pen to where its text begins. The window's port must therefore be current. False, with the
// rectangle untouched, when there is no window, no such item or an empty box.
bool ItemTextOrigin(const BackupRun& run, int16_t index, Rect* rect) {
  const BackupWindowState* s = StateOf(run);
  if (s == nullptr || index < 1 || size_t(index) > s->boxes.size()) return false;
  const Rect& box = s->boxes[size_t(index - 1)];
  if (box.right <= box.left || box.bottom <= box.top) return false;
  *rect = box;
  // Layout boxes are counted from the top of the layout, so they are moved down past the menu
  // strip.
  rect->top = int16_t(rect->top + kWindowMenuStrip);
  rect->bottom = int16_t(rect->bottom + kWindowMenuStrip);
  MovePenTo(int16_t(rect->left + 2), int16_t(rect->bottom - 3));
  return true;
}

bool OpenBackupWindow(BackupRun* run, bool visible) {
  // A second call is harmless: the window that exists is kept. On failure the state is freed again
  // and run->panels stays null.
  if (run->panels != nullptr) return true;
  auto* s = new (std::nothrow) BackupWindowState;
  if (s == nullptr) return false;
  Handle layout = nullptr;
  const GDevice* screen = MainDisplayDevice();
  const int32_t screenWidth = screen ? screen->pixels.bounds.right - screen->pixels.bounds.left + 1 : 0;
  // Main screens at least 640 wide get the large layout; if that resource is missing, the ordinary
  // one serves for them too.
  if (screenWidth >= 640) layout = FetchResource(FourCC("DITL"), kLargeWindowLayout);
  if (layout == nullptr) layout = FetchResource(FourCC("DITL"), kBackupWindowLayout);
  std::vector<DialogItemEntry> entries;
  // The code names items by fixed numbers, so a layout that is too short is refused here, before a
  // window is made.
  if (layout == nullptr || !ReadDialogItemList(layout, &entries) || entries.size() < size_t(kLastItem)) {
    DebugTrace("DITL 10800 not found");
    delete s;
    return false;
  }
  int16_t width = 0, height = 0;
  // Three lists grow together, one element per item, so an index ItemTextOrigin has accepted in
  // `boxes` is also good for `labels` and `kinds`.
  for (const DialogItemEntry& e : entries) {
    s->boxes.push_back(e.box);
    s->labels.push_back(e.text);
    // The top bit of an item's type marks it as disabled; without the mask a disabled check box
    // (0x85) would not be seen as kind 5.
    s->kinds.push_back(int16_t(e.type & 0x7F));
    if (e.box.right > width) width = e.box.right;
    if (e.box.bottom > height) height = e.box.bottom;
  }
  // The window is made to fit its items: with the farthest box ending at 500 across and 300 down,
  // it is 508 wide and 308 plus the menu strip high.
  width = int16_t(width + 8);
  height = int16_t(height + kWindowMenuStrip + 8);
  // Rectangles are given as top, left, bottom, right.
  const Rect bounds{40, 10, int16_t(40 + height), int16_t(10 + width)};
  std::string title = ListText(kRunTexts, run->fullBackup ? 16 : 15);
  if (run->projectName[0]) title += ListText(kRunTexts, 22) + PText(run->projectName);
  Str255 ptitle{};
  SetPString(ptitle, title.c_str());
  s->window = NewWindowRecord(nullptr, &bounds, ptitle, false, kWindowDefinition, reinterpret_cast<WindowPtr>(-1),
                              true, 0);
  if (s->window == nullptr) {
    delete s;
    return false;
  }
  s->window->windowKind = kWindowKind;
  // Set before the controls are made, because ItemTextOrigin finds the boxes through run->panels.
  run->panels = s;
  for (size_t k = 0; k < entries.size(); ++k) {
    const int16_t kind = s->kinds[k];
    if (kind != kButtonItem && kind != kCheckBoxKind) continue;
    Rect r{};
    {
      // The port is needed only for this call, which moves the pen; the inner braces give the
      // former port back before the control is created.
      PortKeeper port(s->window);
      if (!ItemTextOrigin(*run, int16_t(k + 1), &r)) continue;
    }
    Str255 name{};
    SetPString(name, entries[k].text.c_str());
    // The control runs from 0 to 1 and carries its item number as reference value.
    ControlHandle c = NewControlRecord(s->window, &r, name, true, 0, 0, 1,
                                       kind == kButtonItem ? kButtonDefinition : kCheckBoxDefinition, intptr_t(k + 1));
    const int16_t item = int16_t(k + 1);
    if (item == kStartItem) s->start = c;
    else if (item == kStopItem) s->stop = c;
    else if (item == kEjectItem) s->eject = c;
    else if (item == kQuitItem) s->quit = c;
    for (int o = 0; o < 5; ++o)
      if (item == kOptionItems[o]) s->options[o] = c;
  }
  const bool large = screenWidth >= 640;
  const int16_t menuIds[3] = {int16_t(large ? 10901 : 10801), int16_t(large ? 10903 : 10803), 10881};
  for (int k = 0; k < 3; ++k) {
    s->menus[k] = NewMenuFromResource(menuIds[k]);
    // A project or server menu missing in its large version (10901, 10903) is taken from the
    // ordinary one (10801, 10803). The help menu has a single number and stays null when missing.
    if (s->menus[k] == nullptr && k < 2) s->menus[k] = NewMenuFromResource(int16_t(menuIds[k] - (large ? 100 : 0)));
  }
  DimProjectItems(run);
  SetControlStates(run);
  if (visible) {
    ShowWindowRecord(s->window);
    // DrawProgress and DrawPhaseIcon draw nothing without this flag, so a run with a hidden window
    // still copies but paints no progress.
    s->shown = true;
  }
  DrawBackupWindow(run);
  return true;
}

void DisposeBackupWindow(BackupRun* run) {
  BackupWindowState* s = run->panels;
  if (s == nullptr) return;
  // The controls go before the window that lists them; the loop ends because each disposal takes
  // the first control off that list.
  if (s->window != nullptr) {
    while (ControlHandle c = FirstWindowControl(s->window)) DisposeControlRecord(c);
    // The port is part of the window, so it must not stay current once the window is gone.
    if (CurrentPort() == reinterpret_cast<GrafPtr>(s->window)) SetCurrentPort(nullptr);
    DisposeWindowRecord(s->window);
  }
  for (MenuHandle& m : s->menus)
    if (m != nullptr) DisposeMenuRecord(m);
  delete s;
  // Null again, so later drawing calls return at once and OpenBackupWindow can build a new window.
  run->panels = nullptr;
}

// Draws the fixed texts of items `first` to `last`. Buttons and check boxes are left out because
// their controls draw their own titles.
void DrawLabels(BackupRun* run, int16_t first, int16_t last) {
  BackupWindowState* s = StateOf(*run);
  if (s == nullptr) return;
  PortKeeper port(s->window);
  for (int16_t item = first; item <= last; ++item) {
    Rect r{};
    if (!ItemTextOrigin(*run, item, &r)) continue;
    const int16_t kind = s->kinds[size_t(item - 1)];
    if (kind == kButtonItem || kind == kCheckBoxKind) continue;
    // Item 14's place holds a picture drawn by DrawRunInfo, item 15 is the log's name and has no
    // use in a full backup, and the phase item's place is given to the progress once the run has
    // started.
    if ((item == kPhaseItem && Started(*run)) || item == 14 || (item == 15 && run->fullBackup)) continue;
    const std::string& label = s->labels[size_t(item - 1)];
    if (label.empty()) {
      // These three are frames when they have no text. Their inside is erased, so they have to be
      // drawn before anything that stands in them.
      if (item >= 8 && item <= 10) {
        EraseRectArea(&r);
        OutlineRect(&r);
      }
      continue;
    }
    UseTextSize(kPlainSize);
    const bool bold = item == 11 || item == 12 || item == 13 || item == 41;
    // The style stays with the port, so it is cleared again below before the next item is drawn.
    if (bold) SetTextStyle(kBold);
    MovePenTo(int16_t(item < 16 ? r.left + 2 : r.left), int16_t(r.bottom - 3));
    DrawString(label);
    if (bold) SetTextStyle(0);
  }
}

void DrawRunInfo(BackupRun* run) {
  BackupWindowState* s = StateOf(*run);
  if (s == nullptr) return;
  PortKeeper port(s->window);
  DrawValue(run, 4, PText(run->structureName));
  DrawValue(run, 5, PText(run->dataName));
  if (!run->fullBackup) DrawValue(run, 15, PText(run->logName));
  Rect extra{};
  // Item 44 has no label of its own; its whole box is the value. One further file shows by name,
  // several show as a count followed by label 45, and none leaves the box empty.
  if (run->fullBackup && ItemTextOrigin(*run, 44, &extra)) {
    const int16_t count = FurtherFileCount(*run);
    EraseRectArea(&extra);
    if (count == 1) {
      DrawTextFitted(extra, PText(FurtherEntry(*run, 0) + kFurtherName));
    } else if (count > 1) {
      DrawTextFitted(extra, std::to_string(count));
      DrawLabels(run, 45, 45);
    }
  }
  const bool toMirror = !run->fullBackup && run->mirrorMode;
  DrawValue(run, 16, DateTime(run->fullBackup ? run->stamp.dataDate : run->stamp.logDate));
  const int32_t number = toMirror ? run->stamp.nextMirror : run->stamp.nextFull;
  DrawValue(run, 17, ListText(kVolumeTexts, 10) + std::to_string(number) + ListText(kVolumeTexts, 11));
  // For a log that goes to a server the size shown is the log's, and only while connected;
  // otherwise it is the bytes still to copy.
  if (toMirror && !run->connected) EraseValue(run, 20);
  else DrawValue(run, 20, Kilobytes((toMirror ? run->logLength : run->bytesLeft) / 1024));
  const int16_t sets = run->fullBackup ? run->stamp.setsToKeep : run->stamp.mirrorSetsToKeep;
  Rect setsBox{};
  if (ItemTextOrigin(*run, kSetsItem, &setsBox)) {
    Rect arrows{};
    // The number ends 2 pixels before the arrows, so that redrawing it does not erase them.
    const int16_t right = ItemTextOrigin(*run, kSetsArrowsItem, &arrows) ? int16_t(arrows.left - 2)
                                                                          : ColumnRight(*run, setsBox);
    const Rect box = ValueRect(setsBox, right);
    // Zero can be set for a log server's sets only, as a full backup's arrows stop at 1; it shows
    // as a text in red.
    if (sets == 0) SetForeRGB(&kRed);
    DrawTextFitted(box, sets == 0 ? ListText(kRunTexts, 39) : std::to_string(sets));
    if (sets == 0) SetForeRGB(&kBlack);
    if (ItemTextOrigin(*run, kSetsArrowsItem, &arrows)) DrawPictureAt(10806, arrows);
  }
  Rect picture{};
  if (run->fullBackup && !run->mirrorMode && ItemTextOrigin(*run, 26, &picture)) DrawPictureAt(10801, picture);
  Rect phase{};
  if (ItemTextOrigin(*run, 14, &phase)) DrawPictureAt(run->fullBackup ? 10804 : 10805, phase);
}

int32_t DisksNeeded(const BackupRun& run, int64_t sizeKB, int64_t freeKB) {
  // Besides meaning "not a usable size", this keeps the divisions below from dividing by zero.
  if (sizeKB < 10) return 0;
  // With the removable option each disk counts with its full size; otherwise the first one offers
  // only its free space.
  const int64_t available = run.removableMedia ? sizeKB : freeKB;
  const int64_t toCopy = run.bytesLeft / 1024;
  // One disk for the first part, the full ones after it and one for the rest. For 5000 KB on disks
  // of 1440 KB with 1000 KB free, 4000 / 1440 is 2, and 2 more makes 4.
  int64_t n = toCopy <= available ? 1 : (toCopy - available) / sizeKB + 2;
  if (run.fullBackup && run.withLog) {
    // With only the log to save, the count starts from nothing. If the log takes 3000 KB on disks
    // of 1440 KB, 2 are added, and 1 more with the removable option, which makes 3.
    if (!run.withData && !run.withStructure) n = 0;
    n += UnitsOnDisk(run.logLength) / 1024 / sizeKB;
    if (run.removableMedia) n += 1;
  }
  return int32_t(n);
}

void DrawVolumeInfo(BackupRun* run) {
  BackupWindowState* s = StateOf(*run);
  if (s == nullptr) return;
  PortKeeper port(s->window);
  // The panel has two users: a disk backup fills items 21 to 25, while a log server's figures go
  // to 37, 38, 24 and 40.
  if (!run->toDisk || !run->fullBackup) {
    if (!run->connected) {
      for (int16_t item : {37, 38, 24, 40}) EraseValue(run, item);
      return;
    }
    // The record as the server sent it (big-endian): its names, its free
    // space in KB and the time it tells.
    MirrorInfo info;
    DecodeMirrorInfo(run->mirrorInfo, &info);
    // The two names are Pascal strings inside the raw record and are read in place; the numbers
    // come from the decoded copy, because their bytes are in the other order.
    DrawValue(run, 37, PText(run->mirrorInfo + 4));
    DrawValue(run, 38, PText(run->mirrorInfo + 84));
    DrawValue(run, 24, Kilobytes(int64_t(info.freeBytes / 1024)));
    DrawValue(run, 40, DateTime(info.integratedAt));
    return;
  }
  const uint8_t* e = CurrentEntry(run);
  if (e == nullptr) {
    for (int16_t item = 21; item <= 25; ++item) EraseValue(run, item);
    return;
  }
  const int16_t volume = Get16(e);
  const int16_t drive = Get16(e + 2);
  const int64_t sizeKB = int64_t(Get32(e + 6));
  // A drive without a readable disk shows the text for that, and the old figures are cleared so
  // they are not taken for its own.
  if (volume == 0) {
    DrawValue(run, 21, ListText(kVolumeTexts, 1));
    for (int16_t item = 22; item <= 25; ++item) EraseValue(run, item);
    return;
  }
  // A client does not see the server's volumes: it shows no free space.
  const int64_t freeKB = run->clientHost ? 0 : DriveFreeBytes64(drive) / 1024;
  DrawValue(run, 21, DriveName(drive));
  DrawValue(run, 22, Kilobytes(freeKB));
  DrawValue(run, 23, Kilobytes(sizeKB));
  // Counted only for removable volumes, and shown only from 2 up: a set that fits on one disk
  // needs no notice.
  const int32_t disks = e[10] ? DisksNeeded(*run, sizeKB, freeKB) : 0;
  if (disks >= 2) DrawValue(run, 25, std::to_string(disks), true);
  else EraseValue(run, 25);
  // In use is told before removable, because it is what keeps the volume from being a target.
  if (e[12]) DrawValue(run, 24, ListText(kVolumeTexts, 6));
  else if (e[10]) DrawValue(run, 24, ListText(kVolumeTexts, 7));
  else EraseValue(run, 24);
}

// The icon's place in window coordinates. The first visible entry stands 24 pixels into the strip
// and each later one kVolumeSpacing further; entries scrolled off to the left get places before
// that. Without a window or strip the rectangle is empty, so no click falls into it.
Rect VolumeIconRect(const BackupRun& run, int16_t index) {
  const BackupWindowState* s = StateOf(run);
  Rect strip{};
  if (s == nullptr || !ItemTextOrigin(run, kStripItem, &strip)) return Rect{};
  const int16_t left = int16_t(strip.left + 24 + kVolumeSpacing * (index - s->firstVisibleRow));
  const int16_t top = int16_t(strip.top + 10);
  return Rect{top, left, int16_t(top + 32), int16_t(left + 32)};
}

int16_t VolumeAtPoint(const BackupRun& run, Point local) {
  const BackupWindowState* s = StateOf(run);
  Rect strip{};
  if (s == nullptr || !ItemTextOrigin(run, kStripItem, &strip)) return -1;
  // Finds the slot by division first; Inside then rejects the gaps between the icons and the room
  // above and below them.
  const int16_t index = int16_t((local.h - strip.left - 23) / kVolumeSpacing + s->firstVisibleRow);
  // A log backup's strip holds the log servers.
  const int16_t count = !run.toDisk ? run.serverCount : run.volumes ? run.volumes->count : 0;
  // The offset is tested itself because division rounds toward zero: a point 5 pixels before the
  // first slot would otherwise count as being in slot 0.
  if (local.h - strip.left - 23 < 0 || index < 0 || index >= count) return -1;
  return Inside(VolumeIconRect(run, index), local) ? index : -1;
}

// A volume's or server's name under its icon: centred in a box of its own
// when it is narrower than 80 pixels, else fitted into 78 pixels below the
// icon; the box inverted for the chosen one.
static void DrawBackupIconLabel(const Rect& icon, const std::string& label, bool chosen) {
  const int16_t w = Width(label);
  Rect box{};
  // For an icon at 100 and a text 40 wide, the box runs from 95 to 137 with the pen at 96; a text
  // of 80 or more gets the fixed box from 77 to 155. The width is measured here, so the caller
  // sets the text size first.
  if (w < 80) {
    box = Rect{int16_t(icon.bottom + 1), int16_t(icon.left + 15 - w / 2), int16_t(icon.bottom + 13), 0};
    box.right = int16_t(box.left + w + 2);
    EraseRectArea(&box);
    MovePenTo(int16_t(icon.left + 16 - w / 2), int16_t(icon.bottom + 11));
    DrawString(label);
  } else {
    box = Rect{int16_t(icon.bottom + 2), int16_t(icon.left - 23), int16_t(icon.bottom + 14), int16_t(icon.left + 55)};
    DrawTextFitted(box, label);
  }
  // Both ways erased the box before writing, so drawing a chosen label again gives the same
  // picture and does not invert it back.
  if (chosen) InvertRectArea(&box);
}

// The strip's two arrows, each erased and drawn only when it can scroll.
static void DrawBackupStripArrows(const BackupRun& run, bool back, bool forward) {
  Rect arrow{};
  if (ItemTextOrigin(run, kBackArrowItem, &arrow)) {
    EraseRectArea(&arrow);
    if (back) DrawPictureAt(10802, arrow);
  }
  if (ItemTextOrigin(run, kForwardArrowItem, &arrow)) {
    EraseRectArea(&arrow);
    if (forward) DrawPictureAt(10803, arrow);
  }
}

void DrawVolume(BackupRun* run, int16_t index) {
  BackupWindowState* s = StateOf(*run);
  VolumeTable* t = Volumes(run);
  if (s == nullptr || t == nullptr || index < 0 || index >= t->count) return;
  PortKeeper port(s->window);
  const Rect icon = VolumeIconRect(*run, index);
  const uint8_t* e = t->entries + index * kVolumeEntrySize;
  // The chosen volume has an icon 100 higher, so a removable one is 10815, or 10915 when chosen.
  // If the icon cannot be read, the label is drawn without it.
  if (Handle data = FetchResource(FourCC("cicn"), VolumeIcon(*t, index, false))) {
    ColorIconRecord record;
    if (DecodeColorIcon(reinterpret_cast<const uint8_t*>(*data), HandleByteSize(data), &record) == 0)
      PlotColorIcon(&icon, &record);
  }
  // A reference of 0 means the disk cannot be read; the label then says so instead of giving the
  // letter.
  const std::string label = Get16(e) == 0 ? ListText(kVolumeTexts, 1) : DriveName(Get16(e + 2));
  UseTextSize(kPlainSize);
  DrawBackupIconLabel(icon, label, index == run->currentVolume);
}

void DrawVolumeStrip(BackupRun* run) {
  BackupWindowState* s = StateOf(*run);
  Rect strip{};
  if (s == nullptr) return;
  PortKeeper port(s->window);
  if (!ItemTextOrigin(*run, kStripItem, &strip)) return;
  // A client's table is the server's, as its last answer gave it.
  VolumeTable* t = run->volumes;
  // A table made just now has been filled by Volumes, so only one that already existed is
  // enumerated again.
  if (t == nullptr) t = Volumes(run);
  else if (!run->clientHost) EnumerateVolumes(t);
  if (t != nullptr) t->current = run->currentVolume;
  const int16_t count = t ? t->count : 0;
  // Counts whole slots only; a slot cut by the strip's edge is not drawn.
  const int16_t visible = int16_t((strip.right - strip.left) / kVolumeSpacing);
  DrawBackupStripArrows(*run, s->firstVisibleRow > 0, s->firstVisibleRow + visible < count);
  // A log backup's strip shows servers, drawn by DrawMirrorStrip, so only the arrows are done
  // here.
  if (!run->fullBackup) return;
  // One pixel is spared on each side so that the frame around the strip survives the erasing.
  Rect inner{int16_t(strip.top + 1), int16_t(strip.left + 1), int16_t(strip.bottom - 1), int16_t(strip.right - 1)};
  EraseRectArea(&inner);
  for (int16_t i = s->firstVisibleRow; i < count && i < s->firstVisibleRow + visible; ++i) DrawVolume(run, i);
  DrawLabels(run, kPhaseItem, kPhaseItem);
}

void DrawMirrorStrip(BackupRun* run) {
  BackupWindowState* s = StateOf(*run);
  Rect strip{};
  if (s == nullptr) return;
  PortKeeper port(s->window);
  if (!ItemTextOrigin(*run, kStripItem, &strip)) return;
  const int16_t visible = int16_t((strip.right - strip.left) / kVolumeSpacing);
  const Rect inner{int16_t(strip.top + 3), int16_t(strip.left + 1), int16_t(strip.bottom - 1),
                   int16_t(strip.right - 1)};
  EraseRectArea(&inner);
  DrawBackupStripArrows(*run, s->firstVisibleRow > 0, s->firstVisibleRow + visible < run->serverCount);
  // Both icons loaded once for the drawing.
  ColorIconRecord plain, chosen;
  bool havePlain = false, haveChosen = false;
  if (Handle data = FetchResource(FourCC("cicn"), kMirrorIcon))
    havePlain = DecodeColorIcon(reinterpret_cast<const uint8_t*>(*data), HandleByteSize(data), &plain) == 0;
  if (Handle data = FetchResource(FourCC("cicn"), kChosenMirrorIcon))
    haveChosen = DecodeColorIcon(reinterpret_cast<const uint8_t*>(*data), HandleByteSize(data), &chosen) == 0;
  // The server's name as the system writes it, up to its first ':' or tab.
  std::string label = PText(run->serverName);
  // A name such as "SRV1:5000" shows as "SRV1". The cut comes before the conversion, which works
  // in place and keeps the length.
  const size_t cut = label.find_first_of(":\t");
  if (cut != std::string::npos) label.resize(cut);
  if (!label.empty()) TextFromNative(label.data(), label.data(), int32_t(label.size()));
  UseTextSize(kPlainSize);
  for (int16_t i = s->firstVisibleRow; i < run->serverCount && i < s->firstVisibleRow + visible; ++i) {
    const Rect icon = VolumeIconRect(*run, i);
    if (i == run->mirrorIndex ? haveChosen : havePlain) PlotColorIcon(&icon, i == run->mirrorIndex ? &chosen : &plain);
    DrawBackupIconLabel(icon, label, i == run->mirrorIndex);
  }
  SetTextStyle(0);
  UseTextSize(kPlainSize);
}

void DrawWarningIcon(BackupRun* run) {
  BackupWindowState* s = StateOf(*run);
  Rect r{};
  if (s == nullptr) return;
  PortKeeper port(s->window);
  if (!ItemTextOrigin(*run, kWarningItem, &r)) return;
  EraseRectArea(&r);
  const uint8_t* e = CurrentEntry(run);
  // With no volume chosen there is no diskette either, so the removable option alone then brings
  // the icon up.
  const bool diskette = e != nullptr && IsDisketteDrive(Get16(e + 2));
  if (!run->removableMedia || diskette) return;
  if (Handle data = FetchResource(FourCC("cicn"), kWarningIcon)) {
    ColorIconRecord record;
    if (DecodeColorIcon(reinterpret_cast<const uint8_t*>(*data), HandleByteSize(data), &record) == 0)
      PlotColorIcon(&r, &record);
  }
}

void StatusLinePen(BackupRun* run, int16_t line) {
  BackupWindowState* s = StateOf(*run);
  Rect strip{}, phase{};
  if (s == nullptr || !ItemTextOrigin(*run, kStripItem, &strip)) return;
  if (line == 1) {
    if (ItemTextOrigin(*run, kPhaseItem, &phase)) EraseRectArea(&phase);
    EraseRectArea(&strip);
    OutlineRect(&strip);
  }
  MovePenTo(100, int16_t(strip.top + 20 * line + 20));
  UseTextSize(kLargeSize);
}

void DrawProgress(BackupRun* run, bool full) {
  BackupWindowState* s = StateOf(*run);
  if (s == nullptr) return;
  // Counted before the test for a visible window, so calls on a hidden window count too.
  ++s->progressCalls;
  if (!s->shown) return;
  PortKeeper port(s->window);
  Rect r{};
  if (full) {
    for (int16_t item : {kPhaseItem, kStripItem}) {
      if (!ItemTextOrigin(*run, item, &r)) continue;
      EraseRectArea(&r);
      if (item == kStripItem) OutlineRect(&r);
    }
    DrawLabels(run, 30, 31);
  }
  // Fills the part already done: 250 left of 1000 in a bar 200 wide fills 150. The result is held
  // within the bar, because what is left can exceed the reference or fall below 0, and a reference
  // of 0 gives an empty bar.
  auto bar = [](const Rect& box, int64_t reference, int64_t left) {
    const int64_t width = box.right - box.left;
    int64_t filled = reference > 0 ? (reference - left) * width / reference : 0;
    if (filled < 0) filled = 0;
    if (filled > width) filled = width;
    FillRectPattern(&box, &kBarBack);
    const Rect done{box.top, box.left, box.bottom, int16_t(box.left + filled)};
    if (filled > 0) FillRectPattern(&done, &kBarFill);
    OutlineRect(&box);
  };
  if (ItemTextOrigin(*run, 32, &r)) bar(r, run->totalSize / 1024, run->bytesLeft / 1024);
  // A full drawing leaves the phase icon to DrawBackupWindow, which draws it last.
  if (!full) DrawPhaseIcon(run);
  if (ItemTextOrigin(*run, 33, &r)) {
    int64_t reference = 0, left = 0;
    if (run->toDisk && run->fullBackup) {
      if (const uint8_t* e = CurrentEntry(run)) {
        reference = int64_t(Get32(e + 6));
        // Locally the bar shows how full the volume is. A client cannot ask for the server's free
        // space, so its bar shows only what this run has written.
        left = run->clientHost ? reference - run->bytesDone / 1024 : DriveFreeBytes64(Get16(e + 2)) / 1024;
      }
    } else {
      // The log server's volume (its record is kept as it came, big-endian)
      // and the room the sending leaves on it.
      MirrorInfo info;
      DecodeMirrorInfo(run->mirrorInfo, &info);
      reference = int64_t(info.volumeKB);
      left = run->spaceLeft / 1024;
    }
    bar(r, reference, left);
  }
}

// Its number is the phase's text list.
void DrawPhaseIcon(BackupRun* run) {
  BackupWindowState* s = StateOf(*run);
  Rect r{};
  if (s == nullptr || !s->shown || run->state != kRunGoing || !ItemTextOrigin(*run, 29, &r)) return;
  PortKeeper port(s->window);
  EraseRectArea(&r);
  if (Handle data = FetchResource(FourCC("cicn"), run->phaseText)) {
    ColorIconRecord record;
    if (DecodeColorIcon(reinterpret_cast<const uint8_t*>(*data), HandleByteSize(data), &record) == 0)
      PlotColorIcon(&r, &record);
  }
}

// Repaints everything from the run's state. The order matters: the background is erased first,
// then come the labels with their frames, and after them the values, icons and controls that stand
// on top.
void DrawBackupWindow(BackupRun* run) {
  BackupWindowState* s = StateOf(*run);
  if (s == nullptr) return;
  PortKeeper port(s->window);
  ResetPen();
  EraseRectArea(&s->window->port.portRect);
  DrawMenuStrip(run);
  // The volume's panel, or the log server's in its place.
  const bool disk = run->fullBackup && run->toDisk;
  DrawLabels(run, 1, 20);
  if (disk) DrawLabels(run, 21, 25);
  DrawLabels(run, 26, 36);
  if (!disk) DrawLabels(run, 37, 41);
  DrawLabels(run, 42, 44);
  // Label 45 is left out here because it belongs to a count of further files; DrawRunInfo draws it
  // when there are several.
  DrawLabels(run, 46, kLastItem);
  DrawRunInfo(run);
  DrawVolumeInfo(run);
  // The strip is drawn only before the start; afterwards its place belongs to the progress
  // display.
  if (!Started(*run) && disk) DrawVolumeStrip(run);
  else if (!Started(*run)) DrawMirrorStrip(run);
  DrawWarningIcon(run);
  // States are set before the controls are drawn, so they appear once and in their final look.
  SetControlStates(run);
  DrawControls(run);
  if (run->state == kRunGoing) DrawProgress(run, true);
  DrawPhaseIcon(run);
}

WindowPtr NewProgressWindow(const BackupRun& run) {
  const Rect bounds{50, 20, 100, 250};
  Str255 title{};
  BackupString(kRunTexts, run.fullBackup ? 16 : 15, title);
  return NewWindowRecord(nullptr, &bounds, title, true, kWindowDefinition, reinterpret_cast<WindowPtr>(-1), false, 0);
}

bool StartSendingToServer(BackupRun* run) {
  if (run->clientHost) {
    // The server sends; its refusal comes back as the request's result.
    int32_t result = 0;
    const int16_t status = BackupRequest(18, 0, &result, nullptr);
    // A request that failed to get through reports its own status; only when that is 0 does the
    // server's answer count.
    run->error = status ? status : int16_t(result);
  } else {
    run->error = StartSendingLog(run, 2);
  }
  if (run->error != 0) {
    run->state = kRunFailed;
    RunAlert(kCannotGoOnAlert);
    DrawBackupWindow(run);
    return false;
  }
  // Set only after the sending has begun without an error, so a refused start leaves mirrorMode as
  // it was.
  run->mirrorMode = 1;
  run->state = kRunGoing;
  run->segmentNumber = 1;
  if (BackupWindowState* s = StateOf(*run)) {
    PortKeeper port(s->window);
    Rect phase{};
    if (ItemTextOrigin(*run, kPhaseItem, &phase)) DrawTextFitted(phase, ListText(kVolumeTexts, 5));
    DrawProgress(run, true);
  }
  return true;
}

// Carries out one menu item, chosen by mouse or command key, and answers true only for the quit
// item. The project and server menus each have two numbers, one for each screen size.
bool RunMenuCommand(BackupRun* run, int16_t menu, int16_t item) {
  bool quit = false;
  if (menu == 10801 || menu == 10901) {
    switch (item) {
      case 1:
        CloseProject(run);
        NewProject(run);
        break;
      case 2: {
        // Another project takes the place of this one before the start.
        Str255 path{};
        // The file's type is read by the project's opening: a file that is
        // no project is refused there.
        if (Started(*run) || !AskForFileToOpen(kOpenProjectPromptItem, "Backup projects\0*.*\0", path)) break;
        // The present project is closed before the new one is read, so a file that is refused does
        // not bring the old one back; sizes and start test are then worked out for whatever the
        // run holds.
        CloseProject(run);
        if (OpenProject(run, path, 0) != 0) {
          Str255 why{}, none{};
          BackupString(kVolumeTexts, kProjectRefusedItem, why);
          (void)ShowBackupAlert(kSchedulerAlert, why, path, none);
        }
        UpdateListedFileLengths(run);
        ComputeSizes(run);
        (void)StartTest(run);
        break;
      }
      case 4: CloseProject(run); break;
      case 5:
        // Without a file of its own the project is saved under a new name.
        if (run->projectRefnum > 0) {
          const uint8_t sameFile[1] = {0};
          SaveProject(run, sameFile, 0);
          run->projectChanged = 0;
        } else if (ChooseProjectFile(run)) {
          run->projectChanged = 0;
        }
        break;
      case 6:
        // A cancelled dialog leaves the project marked as changed, and so leaves Save available.
        if (ChooseProjectFile(run)) run->projectChanged = 0;
        break;
      case 8:
        if (OptionsDialog(run) && !Started(*run)) {
          // A client's server recomputes its sizes with the options.
          if (run->clientHost) SendOptionsToServer(run);
          else ComputeSizes(run);
          (void)StartTest(run);
        }
        break;
      case 10: quit = true; break;
      default: break;
    }
    DimProjectItems(run);
  } else if (menu == 10803 || menu == 10903) {
    // Any item of this menu leads to a new choice of server: the connection, the stored address
    // length and the chosen index are dropped first. After the start the menu does nothing.
    if (!Started(*run)) {
      if (run->connected) DisconnectFromServer(run);
      run->mirrorAddressLength = 0;
      run->mirrorIndex = -1;
      (void)ChooseLogServer(run);
    }
  }
  // The help topics are the host's, and this platform has no help file:
  // only the about box (item 5) shows.
  if (menu == kHelpMenu && item == kAboutItem) ShowAboutBox(kAboutVersion);
  if (run->panels != nullptr && run->panels->window != nullptr) DrawBackupWindow(run);
  return quit;
}

// Takes one event without waiting and answers whether the run should go on. Without a window it
// only reports whether the run has failed.
bool BackupWindowRound(BackupRun* run) {
  BackupWindowState* s = StateOf(*run);
  if (s == nullptr) return run->state != kRunFailed;
  const int16_t own = BackupResourceFile();
  EventRecord event{};
  const bool came = WaitEventInProcess(own, &event, 0);
  if (came && event.kind == kQuitProcessKind) {
    // The server quits: a copy under way is cut off and fails.
    if (run->state == kRunGoing) {
      run->state = kRunFailed;
      run->error = kBackupCancelled;
    }
    s->quitAsked = true;
  } else if (came && event.kind == kMouseDown) {
    WindowPtr where = nullptr;
    const int16_t part = FindWindowPart(event.point, &where);
    if (where == s->window && part == kInGoAway) {
      // The close box ends the connection and asks to quit but leaves the run's state alone,
      // whereas the Quit button below sets it to failed.
      if (run->connected) DisconnectFromServer(run);
      run->connected = 0;
      run->mirrorIndex = -1;
      s->quitAsked = true;
    } else if (where == s->window && part == kInContent) {
      // Needed for the conversion to local coordinates and for measuring the menu titles, both of
      // which use the current port.
      PortKeeper port(s->window);
      Point local = event.point;
      GlobalToLocalPoint(&local);
      Rect r{};
      ControlHandle hit = nullptr;
      int16_t titleLeft = 0;
      const int16_t menu = local.v < kWindowMenuStrip - 1 ? MenuAt(run, local.h, &titleLeft) : int16_t(-1);
      if (menu >= 0 && s->menus[menu] != nullptr) {
        // The menu opens on the dividing line, flush with the title's left end, and needs that
        // point in screen coordinates.
        Point where{int16_t(kWindowMenuStrip - 1), titleLeft};
        LocalToGlobalPoint(&where);
        const int32_t choice = PopUpMenuChoice(s->menus[menu], where, 0, 0, 11, false);
        // The low word is the chosen item; 0 means the menu was left without a choice.
        if ((choice & 0xFFFF) != 0 && RunMenuCommand(run, MenuRecordId(s->menus[menu]), int16_t(choice & 0xFFFF)))
          s->quitAsked = true;
      } else if (FindControlPart(local, s->window, &hit) != 0 && hit != nullptr && TrackControlPart(hit, local, nullptr) != 0) {
        if (hit == s->stop && run->state == kRunGoing) {
          RunAlert(kStoppedAlert);
          run->state = kRunFailed;
          run->error = kBackupCancelled;
        } else if (hit == s->quit) {
          // Quitting leaves no set behind: the run ends as failed.
          if (run->connected) DisconnectFromServer(run);
          run->mirrorIndex = -1;
          run->state = kRunFailed;
          // An earlier error is kept, since it says more than that the run was cancelled.
          if (run->error == 0) run->error = kBackupCancelled;
        } else if (hit == s->start && run->state == kRunNotStarted) {
          PressStart(run);
        } else if (hit == s->eject && !Started(*run)) {
          PressEject(run);
        } else if (!Started(*run)) {
          for (int k = 0; k < 5; ++k)
            if (hit == s->options[k]) ToggleOption(run, k);
        }
      } else if (!Started(*run) && ItemTextOrigin(*run, kStripItem, &r) && Inside(r, local)) {
        ClickStrip(run, local);
      } else if (run->fullBackup && !Started(*run) && InFurtherFiles(*run, local)) {
        // The further files' line opens their list.
        if (ExtraFilesDialog(run)) {
          UpdateListedFileLengths(run);
          ComputeSizes(run);
          (void)StartTest(run);
          DimProjectItems(run);
        }
        DrawBackupWindow(run);
      } else if (ItemTextOrigin(*run, kBackArrowItem, &r) && Inside(r, local)) {
        if (s->firstVisibleRow > 0) {
          --s->firstVisibleRow;
          DrawVolumeStrip(run);
        }
      } else if (ItemTextOrigin(*run, kForwardArrowItem, &r) && Inside(r, local)) {
        // Scrolling stops when five entries are left from the first visible one on: with 8 volumes
        // the strip moves on from 2 to 3, where 5 remain, and no further.
        if (run->volumes != nullptr && run->volumes->count - s->firstVisibleRow > 5) {
          ++s->firstVisibleRow;
          DrawVolumeStrip(run);
        }
      } else if (ItemTextOrigin(*run, kSetsArrowsItem, &r) && Inside(r, local)) {
        // The upper half of the arrows adds a set, the lower half takes one away.
        const int16_t step = local.v <= (r.top + r.bottom) / 2 ? 1 : -1;
        int16_t& sets = run->fullBackup ? run->stamp.setsToKeep : run->stamp.mirrorSetsToKeep;
        const int16_t lowest = run->fullBackup ? 1 : 0;
        const int16_t next = int16_t(sets + step);
        // A step out of range, below 1 (0 for a log server's sets) or above 100, is ignored and
        // does not mark the project as changed.
        if (next >= lowest && next <= 100) {
          sets = next;
          run->projectChanged = 1;
          if (run->fullBackup) {
            SendOptionsToServer(run);
          } else if (run->clientHost) {
            (void)BackupRequest(124, sets, nullptr, nullptr);
          } else if (run->connected) {
            // The server learns how many of its sets to keep.
            SendMess(run, k_setInfos, 0);
          }
          DrawRunInfo(run);
        }
      }
      // A click may have changed the project: save is offered then.
      DimProjectItems(run);
    }
  } else if (came && event.kind == kKeyDown && (event.modifiers & kCommandKey)) {
    // A command key chooses the item that carries it.
    uint8_t key = uint8_t(event.message & 0xFF);
    // Menu keys are compared as capitals, so "s" becomes "S"; a control character is turned into
    // its letter as well, 19 into "S".
    if (key >= 'a' && key <= 'z') key = uint8_t(key - 'a' + 'A');
    if (key >= 1 && key <= 26) key = uint8_t(key + 'A' - 1);  // a control character for its letter
    for (MenuHandle m : s->menus) {
      if (m == nullptr) continue;
      for (int16_t item = 1; item <= MenuItemCount(m); ++item) {
        // A dimmed item is passed over, so its key does nothing unless a later, enabled item
        // carries it too.
        if (GetMenuItemKey(m, item) != key || !IsMenuItemEnabled(m, item)) continue;
        if (RunMenuCommand(run, MenuRecordId(m), item)) s->quitAsked = true;
        // Ends the search within this menu; the loop's own step then carries the index past the
        // last item.
        item = MenuItemCount(m);
      }
    }
  } else if (came && event.kind == kActivateEvent && reinterpret_cast<WindowPtr>(event.message) == s->window &&
             (event.modifiers & kActiveFlag) && !Started(*run) && !run->clientHost) {
    // Back in front: the volumes may have changed meanwhile.
    if (VolumeTable* t = Volumes(run)) EnumerateVolumes(t);
    (void)StartTest(run);
    DrawBackupWindow(run);
  } else if (came && event.kind == kUpdateEvent && reinterpret_cast<WindowPtr>(event.message) == s->window) {
    // The redraw stands between these two calls so that the window's update region is cleared;
    // otherwise the same update event would keep coming.
    BeginWindowUpdate(s->window);
    DrawBackupWindow(run);
    EndWindowUpdate(s->window);
  } else if (!came && !Started(*run) && run->fullBackup) {
    const uint32_t now = CurrentTicks();
    // The unsigned difference stays right when the tick counter wraps around to 0.
    if (now - s->lastRefresh >= kRefreshTicks) {
      s->lastRefresh = now;
      const int16_t before = run->volumes ? run->volumes->count : 0;
      // Enumerated into a table of its own, only to compare the counts; the run's table is left
      // alone until DrawVolumeStrip refreshes it.
      VolumeTable fresh;
      EnumerateVolumes(&fresh);
      if (fresh.count != before) DrawVolumeStrip(run);
    }
  }
  // Done at the end of every round, whatever the event was, so the buttons follow changes the copy
  // itself has made to the run's state.
  SetControlStates(run);
  return run->state != kRunFailed && !s->quitAsked;
}

}  // namespace qzbackup
