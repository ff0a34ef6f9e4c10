/*
 * Converts a resource's data in place between file and machine byte order, by a rule picked from
 * its type. SwapResourceToMachine and SwapResourceToFile share SwapDatabaseResource, which answers
 * 1 for a type it accepts and 0 otherwise; SwapApplicationResource goes by an index into
 * ApplicationSwapTypes and uses the rules in ApplicationLayout. Both paths make a SwapLayout from
 * data, size and direction for the layout functions to walk, and both clear SwapOverflow first, so
 * its value concerns the latest swap alone. The installed procs have to be set before types that
 * use them are swapped, or those steps are left out.
 */
#include "foundation/resources/resource_byte_order.h"
#include "platform/base/install_slots.h"

#include "foundation/resources/swap_layout.h"
#include "foundation/resources/swap_templates.h"
#include "foundation/resources/token_stream_swap.h"
#include "framework/root/swap_rsrc.h"
#include "platform/base/endian.h"

namespace {

TypeTemplateSwapProc gTypeTemplateSwap = nullptr;
PasswordScrambleProc gUnscramble = nullptr;
PasswordScrambleProc gScramble = nullptr;

// Header records: the leading value's last letter ('H' or 'O') picks the
// fixed form. It is read in machine order both ways, so a file read and
// written again keeps its bytes.
void HeaderLayout(SwapLayout& s) {
  int32_t lead = s.C32(0);
  uint8_t letter = uint8_t(lead);
  if (letter == 'H' || letter == 'O') {
    s.S32(4), s.S32(8);
    int32_t n = s.C16(12), at = 14;
    // Records of 20 bytes from offset 14, one 32-bit value and 16 bytes of 16-bit values: with n =
    // 2 they start at 14 and 34, and the closing value is at 54.
    for (int32_t i = 0; i < n && s.Fits(at, 1); ++i, at += 20) s.S32(at), s.R16(at + 4, 16);
    s.S32(at);
    return;
  }
  int32_t a = s.C32(4);
  int32_t at = 8 + ((a + 1) & ~1);
  if (a < 0) return void(s.Overflow());
  int32_t b = s.C32(at);
  if (b < 0) return void(s.Overflow());
  SwapLayout block = s.Part(at + 4, b);
  block.C16(0);
  // Counts the 18-byte records of the list after the block, not anything inside it.
  int32_t records = block.C16(2);
  block.R32(4, 16);
  int32_t m = block.Peek16(0);
  block.R16(20, 4 * (m > 0 ? m : 0));
  if (block.Size() < b) s.Overflow();
  at += 4 + ((b + 1) & ~1);
  int32_t c = s.C32(at);
  SwapLayout list = s.Part(at + 4, c);
  for (int32_t i = 0; i < records && list.Fits(18 * i, 18); ++i)
    list.R16(18 * i, 8), list.R16(18 * i + 10, 8);
  if (c < 0 || list.Size() < c) s.Overflow();
}

int32_t FormObjects(SwapLayout& s, int32_t at, int depth);

// Kinds 1 and 9 may end with an extension: a flag (after an optional -2 mark
// and one more value) and, when set, options and a string.
int32_t FormExtension(SwapLayout& s, int32_t at) {
  int32_t v = s.Peek16(at);
  // With the mark at 100 the flag is at 104, the options at 106 and the string at 174; without it
  // the flag is at 100 itself.
  if (v == -2) {
    s.R16(at, 4);
    at += 4;
  }
  int32_t flag = s.C16(at);
  at += 2;
  if (flag != 0) {
    s.T(27, at, 68);
    at += 68;
    at += s.PSize(at);
  }
  return at;
}

// One form object at `at`; answers the offset after it, or -1 at the end of
// its list (an unknown kind).
int32_t FormObject(SwapLayout& s, int32_t at, int depth) {
  if (!s.Fits(at, 1)) return -1;
  const uint8_t* o = s.At(at);
  // Conversions start at offset 2, past the kind byte and its neighbour. The answer is the fixed
  // size plus any variable tail, so a wrong size here misreads the objects that follow.
  switch (o[0]) {
    case 1:
      s.T(29, at + 2, 28);
      return FormExtension(s, at + 30 + s.PSize(at + 30));
    case 2: case 3: case 4: case 6:
      s.T(32, at + 2, 34);
      return at + 36;
    case 5: case 20: {
      s.T(28, at + 2, 28);
      int32_t length = s.C16(at + 30);
      // The tail is only stepped over, padded to even: a length of 5 gives at + 38. A negative
      // length counts as 0.
      return at + 32 + (((length > 0 ? length : 0) + 1) & ~1);
    }
    case 9:
      // For these two variants the 4 bytes at 12 go through this step and then again through the
      // template, whose 42 bytes include them.
      if (s.Fits(at, 12) && o[10] == 5 && (o[11] == 1 || o[11] == 7)) s.S32(at + 12);
      s.T(25, at + 2, 42);
      return FormExtension(s, at + 44 + s.PSize(at + 44));
    case 10: {
      s.R16(at + 2, 8);
      int32_t length = s.C32(at + 10);
      if (length < 0) return s.Overflow(), -1;
      s.R16(at + 14, length < 10 ? length : 10);  // the data's head, inside the record
      return at + 14 + ((length + 1) & ~1);
    }
    case 11:
      s.T(30, at + 2, 48);
      return at + 50;
    case 18:
      s.R16(at + 2, 8);
      // The nested list starts at offset 10. The depth limit bounds the recursion on damaged data;
      // past it the object ends its list like an unknown kind.
      return depth < 16 ? FormObjects(s, at + 10, depth + 1) : -1;
    case 19:
      s.T(24, at + 2, 38);
      return at + 40;
    default:
      return -1;
  }
}

// A list of form objects; it ends with a 2-byte record of an unknown kind.
int32_t FormObjects(SwapLayout& s, int32_t at, int depth) {
  for (;;) {
    int32_t next = FormObject(s, at, depth);
    if (next < 0) return at + 2;
    // An object that does not move forward would loop forever; answering the size ends the loop in
    // FormLayout as well.
    if (next <= at) return s.Overflow(), s.Size();
    at = next;
  }
}

void FormLayout(SwapLayout& s) {
  if (s.Fits(0, 4) && (LoadBE32(s.At(0)) == FourCC("FORM") || LoadLE32(s.At(0)) == FourCC("FORM")))
    return;  // a chunk stream keeps its own order
  // The next line copies byte 0 over byte 1, so both must exist. With equal bytes the leading
  // 16-bit value reads the same in either order.
  if (!s.Fits(0, 2)) return void(s.Overflow());
  *s.At(1) = *s.At(0);
  int32_t lists = s.C16(2);
  for (int32_t i = 0, at = 4; i < lists && at < s.Size(); ++i) at = FormObjects(s, at, 0);
}

void MethodListLayout(SwapLayout& s) {
  if (s.Size() < 10) return void(s.Overflow());
  // Taken before the 10 head bytes, which include it, are converted; a negative count is used by
  // its magnitude.
  int32_t count = s.Peek16(8);
  s.R16(0, 10);
  if (count < 0) count = -count;
  for (int32_t i = 0, at = 10; i < count && at < s.Size(); ++i) {
    int32_t length = s.C16(at);
    if (length < 16) return void(s.Overflow());
    SwapLayout item = s.Part(at + 2, length);
    // The token length has to be read in the order it has at that moment: towards the file it is
    // peeked before the template converts it, towards the machine it is loaded little-endian
    // afterwards.
    int32_t tokens = item.ToMachine() ? 0 : item.Peek16(2);
    item.T(31, 0, 16);
    if (item.ToMachine()) tokens = int16_t(LoadLE16(item.At(2)));
    // Keeps the token swap inside the item: of 40 bytes, 16 are the head, so a length of 30 is cut
    // to 24 and the overflow noted.
    if (tokens > item.Size() - 16) tokens = item.Size() - 16, s.Overflow();
    if (tokens > 0) SwapTokenStream(item.ToMachine() ? 1 : 0, tokens, reinterpret_cast<Ptr>(item.At(16)));
    at += 2 + length;
  }
}

void FontListLayout(SwapLayout& s) {
  int32_t n = s.C16(0);
  for (int32_t i = 0, at = 2; i < n; ++i) {
    if (!s.S16(at)) return;
    at += 2 + s.PSize(at + 2);
  }
}

void PictureListLayout(SwapLayout& s) {
  int32_t n = s.Peek16(0);
  // The entries are converted only when the size matches exactly, 34 bytes each plus 2: 3 entries
  // need 104. Otherwise just the count is.
  if (n < 0 || s.Size() != 34 * n + 2) return void(s.S16(0));
  s.S16(0);
  for (int32_t i = 0; i < n; ++i) s.S16(2 + 34 * i + 32);
}

void ColourTableLayout(SwapLayout& s) {
  s.S32(0), s.S16(4);
  int32_t n = s.C16(6);
  // n is the last index, not the count: 255 means 256 entries of 8 bytes, 2048 in all, and -1
  // means none.
  if (n >= 0) s.R16(8, 8 * (n + 1));
}

void StyleTableLayout(SwapLayout& s) {
  s.S16(0), s.S16(2);
  int32_t body = s.Size() - 4;
  if (body <= 0) return;
  int32_t record = 0;
  // The size of a record is worked out from the body. Size alone can be ambiguous, 44744 bytes
  // being 119 records of 376 or 188 of 238, so the longer form also needs a 5 at offset 34 of each
  // record.
  if (body % 376 == 0) {
    record = 376;
    for (int32_t at = 4; at < s.Size(); at += 376)
      if (s.Peek16(at + 34) != 5) record = 0;
  }
  if (record == 0 && body % 238 == 0) record = 238;
  for (int32_t at = 4; record && at < s.Size(); at += record) {
    s.S16(at + 32);
    if (record == 376) s.S16(at + 34);
  }
}

void PasswordLayout(SwapLayout& s, Ptr data) {
  // Counts and lengths below can be read only in the unscrambled data, so this comes first and
  // gScramble last, in both directions. No path returns in between, or the data would stay
  // unscrambled.
  if (gUnscramble) gUnscramble(data, s.Size());
  if (s.Size() < 6) {
    s.Overflow();
  } else {
    // 0xA0A0 has two equal bytes, so the mark reads the same in either order. It moves the counts
    // from 0 and 2 to 2 and 4, and the first record from 4 to 6.
    bool marked = uint16_t(LoadLE16(s.At(0))) == 0xA0A0;
    int32_t users = s.Peek16(marked ? 2 : 0), groups = s.Peek16(marked ? 4 : 2);
    int32_t at = marked ? 6 : 4, record = marked ? 112 : 96;
    s.R16(0, at);
    for (int32_t i = 0; i < users && at < s.Size(); ++i, at += record)
      s.T(marked ? 38 : 107, at, record);
    for (int32_t i = 0; i < groups && at < s.Size(); ++i) {
      int32_t length = s.Peek16(at);
      // The length is stored twice in a group and both must agree before it is used as a step: 3
      // gives a record of 44 bytes. A break, not a return, so the scrambling below still runs.
      if (length < 0 || length != s.Peek16(at + 34)) {
        s.Overflow();
        break;
      }
      s.T(40, at, 2 * length + 38);
      at += 2 * length + 38;
    }
  }
  if (gScramble) gScramble(data, s.Size());
}

void NameListLayout(SwapLayout& s) {
  int32_t types = s.C32(0), at = 4;
  for (int32_t i = 0; i < types; ++i) {
    if (!s.S32(at)) return;
    int32_t names = s.C32(at + 4);
    at += 8;
    for (int32_t j = 0; j < names; ++j, at += 34)
      if (!s.S16(at)) return;
  }
}

// Whole records of `size` bytes, each by template k.
void Records(SwapLayout& s, int16_t k, int32_t size) {
  // A remainder stays unconverted: 100 bytes in records of 44 give two, at 0 and 44, and leave 12.
  for (int32_t at = 0; at + size <= s.Size(); at += size) s.T(k, at, size);
}

void TypeTemplate(int16_t direction, ResType type, SwapLayout& s, Ptr data) {
  if (gTypeTemplateSwap) gTypeTemplateSwap(direction, type, s.Size(), data);
}

// The database conversion's types that take a template over the whole data.
int16_t WholeTemplate(ResType type) {
  switch (type) {
    case FourCC("BAQZ"): return 37;
    case FourCC("ENQZ"): return 21;
    case FourCC("FIQZ"): return 13;
    case FourCC("LEQZ"): return 19;
    case FourCC("MEN4"): return 35;
    case FourCC("SCD#"): return 118;
    case FourCC("STQZ"): return 43;
    case FourCC("StyS"): return 116;
    case FourCC("TAB#"): return 120;
    case FourCC("TFQZ"): return 15;
    case FourCC("WLQZ"): return 23;
    case FourCC("FGS#"): return 125;
    case FourCC("FGa#"): return 137;
    case FourCC("FGb#"): return 134;
    case FourCC("FGdl"): return 129;
    case FourCC("FGlp"): return 128;
    case FourCC("FGls"): return 126;
    case FourCC("FGpp"): return 127;
    case FourCC("FGps"): return 123;
    default: return 0;
  }
}

// Types the database conversion knows and leaves as they are.
bool KeptAsStored(ResType type) {
  switch (type) {
    case FourCC("****"): case FourCC("BLDA"): case FourCC("CERT"): case FourCC("CMN#"):
    case FourCC("DOCH"): case FourCC("HEQZ"): case FourCC("HTad"): case FourCC("IOth"):
    case FourCC("KOpt"): case FourCC("LPME"): case FourCC("List"): case FourCC("Look"):
    case FourCC("M68K"): case FourCC("MAP4"): case FourCC("MEGA"): case FourCC("MEPL"):
    case FourCC("MOD4"): case FourCC("MPPC"): case FourCC("MX86"): case FourCC("PKEY"):
    case FourCC("PSQZ"): case FourCC("PrTo"): case FourCC("QATZ"): case FourCC("SOna"):
    case FourCC("SOpr"): case FourCC("SOse"): case FourCC("STR "): case FourCC("VART"):
    case FourCC("VLFG"): case FourCC("WNQZ"): case FourCC("Webf"): case FourCC("XTDE"):
    case FourCC("XXQZ"): case FourCC("atbl"): case FourCC("brkl"): case FourCC("brkp"):
    case FourCC("comp"): case FourCC("dbpr"): case FourCC("dbws"): case FourCC("fnam"):
    case FourCC("form"): case FourCC("hmpg"): case FourCC("path"): case FourCC("tmpf"):
    case FourCC("webl"):
      return true;
    default:
      return false;
  }
}

int16_t SwapDatabaseResource(bool toMachine, ResType type, Ptr data, int32_t size) {
  SwapOverflow = 0;
  SwapLayout s(data, size, toMachine);
  switch (type) {
    case FourCC("QZQZ"): case FourCC("XCXC"): case FourCC("grac"): case FourCC("mem!"):
    case FourCC("offs"): case FourCC("tim!"): case FourCC("RegI"): case FourCC("RegR"):
    case FourCC("RegS"):
      // Rounded down to whole values, so up to three odd bytes at the end stay: 10 bytes convert
      // 8.
      s.R32(0, size & ~3);
      return 1;
    case FourCC("CRCM"): case FourCC("DBPR"): case FourCC("FOR#"): case FourCC("LAYc"):
    case FourCC("LIBA"): case FourCC("PRO#"): case FourCC("VEQZ"): case FourCC("enu "):
    case FourCC("expl"): case FourCC("exru"): case FourCC("fbo_"): case FourCC("pass"):
    case FourCC("POSW"): case FourCC("proc"): case FourCC("rex1"): case FourCC("schd"):
    case FourCC("stru"): case FourCC("x001"): case FourCC("xfon"):
      s.R16(0, size & ~1);
      return 1;
    case FourCC("QZCo"): case FourCC("AUre"): case FourCC("CPEL"): case FourCC("HTpo"):
    case FourCC("HTpr"): case FourCC("RWDB"): case FourCC("RtoL"): case FourCC("SOOK"):
    case FourCC("TRHE"): case FourCC("afgn"): case FourCC("cmps"): case FourCC("cook"):
    case FourCC("creg"): case FourCC("cset"): case FourCC("dusr"): case FourCC("eSSL"):
    case FourCC("fnum"): case FourCC("fsiz"): case FourCC("pver"): case FourCC("rmax"):
    case FourCC("shpr"): case FourCC("tmpm"): case FourCC("umod"): case FourCC("wasw"):
    case FourCC("wcgi"): case FourCC("wcon"): case FourCC("wcpt"): case FourCC("wgen"):
    case FourCC("wjsc"): case FourCC("wlog"): case FourCC("wpas"): case FourCC("wpgc"):
    case FourCC("wprs"): case FourCC("wvar"): case FourCC("xchr"):
      s.S32(0);
      return 1;
    case FourCC("MEPI"): case FourCC("PICT"):
      s.R16(0, 10);
      return 1;
    case FourCC("PRQZ"):
      if (size >= 10) s.T(11, 0, size);
      return 1;
    case FourCC("TPQZ"):
      Records(s, 16, 44);
      return 1;
    case FourCC("LiHe"):
      Records(s, 17, 18);
      return 1;
    case FourCC("QZHE"): case FourCC("BAHE"): case FourCC("CCHE"): case FourCC("FIHE"):
    case FourCC("FOHE"): case FourCC("GRHE"): case FourCC("IHHE"): case FourCC("MEHE"):
      HeaderLayout(s);
      return 1;
    case FourCC("FOQZ"): FormLayout(s); return 1;
    case FourCC("CCQZ"): case FourCC("ccqz"): MethodListLayout(s); return 1;
    case FourCC("FON#"): FontListLayout(s); return 1;
    case FourCC("PIC#"): PictureListLayout(s); return 1;
    case FourCC("clut"): ColourTableLayout(s); return 1;
    case FourCC("Stlx"): case FourCC("Styl"): StyleTableLayout(s); return 1;
    case FourCC("plpr"):
      s.S32(0), s.S16(4), s.S16(6), s.S32(8), s.S32(12);
      return 1;
    case FourCC("PIWZ"):
      s.S32(0), s.S32(4), s.R16(8, 8);
      return 1;
    case FourCC("PAQZ"): PasswordLayout(s, data); return 1;
    case FourCC("NAM#"): NameListLayout(s); return 1;
    case FourCC("SYNT"): TypeTemplate(toMachine ? 1 : 0, type, s, data); return 1;
    default:
      break;
  }
  if (int16_t k = WholeTemplate(type)) return s.T(k, 0, size), 1;
  // Tested after the exact types. The rule covers 38 bytes: five 32-bit values from 0, a 16-bit
  // one at 20 and four more 32-bit ones from 22.
  if ((type >> 16) == ((uint32_t('Q') << 8) | 'T')) {  // 'QT' and any two bytes
    for (int32_t at = 0; at < 20; at += 4) s.S32(at);
    s.S16(20);
    for (int32_t at = 22; at < 38; at += 4) s.S32(at);
    return 1;
  }
  // Has to precede the first-letter rules: 'form' and 'fnam' would otherwise fall under 'f' and be
  // refused, or converted when 48 bytes long.
  if (KeptAsStored(type)) return 1;
  // For types not named above the first letter decides, with the exact size as a second test
  // except for 'F', where the second letter must be 'i' and the data is accepted unchanged.
  switch (type >> 24) {
    case 'F':
      return ((type >> 16) & 0xFF) == 'i' ? 1 : 0;
    case 'f':
      if (size != 48) return 0;
      s.T(33, 0, size);
      return 1;
    case 'l':
      if (size != 14) return 0;
      s.R16(0, size);
      return 1;
    case 'm': case 'x':
      if (size != 8) return 0;
      s.R16(0, size);
      return 1;
    default:
      return 0;
  }
}


void MenuItemLayout(SwapLayout& s) {  // 'MITM'
  int32_t at = s.PSize(0);
  // Past two strings and 8 bytes that keep their order; the string sizes come from the data, so
  // the values after them have no fixed offset.
  at += s.PSize(at) + 8;
  s.S16(at), s.S16(at + 2);
  int32_t n = s.C16(at + 4);
  if (n > 0) s.R16(at + 6, 2 * n);
}

void MenuBarLayout(SwapLayout& s) {  // 'MMBR'
  s.S16(0);
  int32_t n = s.Peek16(2);
  // A count out of range leaves itself and everything after it unconverted, since it is converted
  // only past this test.
  if (n <= 0 || n >= 32767) return;
  s.S16(2);
  for (int32_t i = 0, at = 4; i < n && at < s.Size(); ++i) {
    s.S16(at);
    at += 2 + s.PSize(at + 2);
    int32_t m = s.C16(at);
    if (m > 0) s.R16(at + 2, 2 * m);
    at += 2 + 2 * (m > 0 ? m : 0);
  }
}

// The same type can have another rule here than in SwapDatabaseResource: 'VEQZ' converts its first
// two 16-bit values here, but all of its data there. A rule therefore cannot simply be carried
// from one switch to the other.
void ApplicationLayout(int16_t direction, ResType type, Ptr data, int32_t size) {
  SwapLayout s(data, size, direction != 0);
  switch (type) {
    case FourCC("#GMO"): case FourCC("#GRP"): case FourCC("#MOD"): case FourCC("QRec"):
    case FourCC("@FNT"): case FourCC("APRM"): case FourCC("COL#"): case FourCC("C_PR"):
    case FourCC("C_Pm"): case FourCC("EMap"): case FourCC("EPRM"): case FourCC("INQZ"):
    case FourCC("INT4"): case FourCC("LANG"): case FourCC("MBQZ"): case FourCC("Micn"):
    case FourCC("RegA"): case FourCC("WNDD"): case FourCC("WNDX"): case FourCC("expl"):
    case FourCC("nCom"): case FourCC("x001"): case 0x8B5896BF: case FourCC("TR2#"):
    case FourCC("TRI2"):
      s.R16(0, size & ~1);
      break;
    case FourCC("QZQZ"): case FourCC("QZTY"): case FourCC("Cach"): case FourCC("TBar"):
    case FourCC("mem!"): case FourCC("offs"): case FourCC("tim!"): case FourCC("RegF"):
    case FourCC("RegI"): case FourCC("RegR"):
      s.R32(0, size & ~3);
      break;
    case FourCC("QZSH"): case FourCC("QSTK"): case FourCC("fnum"): case FourCC("fsiz"):
      s.S32(0);
      break;
    case FourCC("CHR#"): case FourCC("THM#"): case FourCC("QZK#"): case FourCC("TXT#"):
    case FourCC("FLT2"): case FourCC("FLTR"): case FourCC("FLTX"):
      s.S16(0);
      break;
    case FourCC("VEQZ"): s.S16(0), s.S16(2); break;
    case FourCC("PREF"): case FourCC("vers"): s.R16(0, 6); break;
    case FourCC("Eti4"): s.R16(0, 16); break;
    case FourCC("MSTL"): s.R16(0, 12); break;
    case FourCC("MMQZ"): case FourCC("STyl"): s.S16(32); break;
    case FourCC("Styl"): s.R16(32, 4); break;
    case FourCC("W4CA"): if (size > 288) s.R16(288, (size - 288) & ~1); break;
    case FourCC("W4TA"): {
      s.S16(354), s.S16(356);
      int32_t n = s.C16(358);
      for (int32_t i = 0; i < n && s.Fits(392 + 42 * i, 1); ++i) s.R16(392 + 42 * i, 8);
      break;
    }
    case FourCC("TOOL"): s.S16(0), s.R32(2, 24); break;
    case FourCC("CUST"):
      s.R16(0, 40), s.R32(40, 8);
      if (size > 48) s.R16(48, (size - 48) & ~1);
      break;
    case FourCC("ExtW"):
      // The odd part is at the front: 84 bytes leave 4, so records start at 4 and 44.
      for (int32_t at = size % 40; at + 40 <= size; at += 40) s.S32(at);
      break;
    case FourCC("cdQZ"): s.R32(0, 8), s.S16(8), s.S32(10); break;
    // The 32-bit values at 6 and 16 need their own steps: converted as pairs of 16-bit values,
    // their halves would end up exchanged.
    case FourCC("snd "): s.R16(0, 6), s.S32(6), s.R16(10, 6), s.S32(16), s.R16(20, 22); break;
    case FourCC("euro"):
      // Reversing eight bytes is its own inverse, so the direction does not matter.
      for (int32_t at = 0; at + 8 <= size; at += 8) Swap64InPlace(s.At(at));
      break;
    case FourCC("RegS"): {
      s.R32(0, 16), s.R32(16, 24);
      int32_t n = s.C32(40);
      s.S32(44);
      for (int32_t i = 0, at = 48; i < n && at < size; ++i, at += 268) s.R32(at, 12);
      break;
    }
    case FourCC("QBND"): case FourCC("QBNX"): {
      int32_t n = s.C16(0);
      for (int32_t i = 0, at = 2; i < n && at < size; ++i, at += 8) s.S32(at), s.S16(at + 4), s.S16(at + 6);
      break;
    }
    case FourCC("MITM"): MenuItemLayout(s); break;
    case FourCC("MMBR"): MenuBarLayout(s); break;
    case FourCC("FOQZ"): FormLayout(s); break;
    case FourCC("CCQZ"): case FourCC("ccqz"): MethodListLayout(s); break;
    case FourCC("Stl#"): case FourCC("Stlx"): StyleTableLayout(s); break;
    case FourCC("CLAC"): case FourCC("ENQZ"): case FourCC("FGS#"): case FourCC("FGa#"):
    case FourCC("FGb#"): case FourCC("FGdl"): case FourCC("FGlp"): case FourCC("FGls"):
    case FourCC("FGpp"): case FourCC("FGps"): case FourCC("MEN4"): case FourCC("SCD#"):
    case FourCC("StyS"): case FourCC("TAB#"): case FourCC("SYNT"):
      TypeTemplate(direction, type, s, data);
      break;
    default:
      SwapRsrcProc(direction, type, size, data);  // the framework's types; others stay
      break;
  }
}

}  // namespace

// A return of 1 also covers known types that need no change; it does not say that the data was
// well formed.
int16_t SwapResourceToMachine(ResType type, Ptr data, int32_t size) {
  return SwapDatabaseResource(true, type, data, size);
}

int16_t SwapResourceToFile(ResType type, Ptr data, int32_t size) {
  return SwapDatabaseResource(false, type, data, size);
}

static InstallSlot typeTemplateSwapSlot("InstallTypeTemplateSwap", SlotNeed::kRequired);
void InstallTypeTemplateSwap(TypeTemplateSwapProc proc) {
  typeTemplateSwapSlot.Fill(proc != nullptr);
  gTypeTemplateSwap = proc;
}

static InstallSlot passwordScramblingSlot("InstallPasswordScrambling", SlotNeed::kTestSeam);
void InstallPasswordScrambling(PasswordScrambleProc unscramble, PasswordScrambleProc scramble) {
  // The slot goes by the first proc alone, but the two belong together: PasswordLayout runs
  // whichever is set, and one without the other would leave the data changed by a single step.
  passwordScramblingSlot.Fill(unscramble != nullptr);
  gUnscramble = unscramble;
  gScramble = scramble;
}

// SwapApplicationResource takes an index into this table, so its order matters to callers, and the
// closing 0 ends it. A type with a case in ApplicationLayout is reached only if it stands here
// too; those from 'BLFI' on have none and go to SwapRsrcProc.
const ResType ApplicationSwapTypes[] = {
    FourCC("#GMO"), FourCC("#GRP"), FourCC("#MOD"), FourCC("QRec"), FourCC("@FNT"),
    FourCC("APRM"), FourCC("COL#"), FourCC("C_PR"), FourCC("C_Pm"), FourCC("EMap"),
    FourCC("EPRM"), FourCC("INQZ"), FourCC("INT4"), FourCC("LANG"), FourCC("MBQZ"),
    FourCC("Micn"), FourCC("RegA"), FourCC("WNDD"), FourCC("WNDX"), FourCC("expl"),
    FourCC("nCom"), FourCC("x001"), 0x8B5896BF,
    FourCC("QZQZ"), FourCC("QZTY"), FourCC("Cach"), FourCC("TBar"), FourCC("mem!"),
    FourCC("offs"), FourCC("tim!"), FourCC("RegF"), FourCC("RegI"), FourCC("RegR"),
    FourCC("QZSH"), FourCC("QSTK"), FourCC("fnum"), FourCC("fsiz"),
    FourCC("CHR#"), FourCC("THM#"), FourCC("QZK#"), FourCC("TXT#"), FourCC("FLT2"),
    FourCC("FLTR"), FourCC("FLTX"), FourCC("VEQZ"), FourCC("PREF"), FourCC("vers"),
    FourCC("Eti4"), FourCC("MSTL"), FourCC("MMQZ"), FourCC("STyl"), FourCC("Styl"),
    FourCC("TR2#"), FourCC("TRI2"), FourCC("W4CA"), FourCC("W4TA"), FourCC("TOOL"),
    FourCC("CUST"), FourCC("ExtW"), FourCC("cdQZ"), FourCC("snd "), FourCC("euro"),
    FourCC("RegS"), FourCC("QBND"), FourCC("QBNX"), FourCC("MITM"), FourCC("MMBR"),
    FourCC("FOQZ"), FourCC("CCQZ"), FourCC("ccqz"), FourCC("Stl#"), FourCC("Stlx"),
    FourCC("CLAC"), FourCC("ENQZ"), FourCC("FGS#"), FourCC("FGa#"), FourCC("FGb#"),
    FourCC("FGdl"), FourCC("FGlp"), FourCC("FGls"), FourCC("FGpp"), FourCC("FGps"),
    FourCC("MEN4"), FourCC("SCD#"), FourCC("StyS"), FourCC("TAB#"), FourCC("SYNT"),
    FourCC("BLFI"), FourCC("DOCK"), FourCC("FGET"), FourCC("FMAP"), FourCC("FPUT"),
    FourCC("TIPS"), FourCC("XBAR"), FourCC("XBUT"), FourCC("XCAT"), FourCC("XCCH"),
    FourCC("XCHK"), FourCC("XCOM"), FourCC("XDLC"), FourCC("XDLN"), FourCC("XDOK"),
    FourCC("XDRE"), FourCC("XDRP"), FourCC("XEDT"), FourCC("XICO"), FourCC("XKEY"),
    FourCC("XKLI"), FourCC("XMBA"), FourCC("XMBU"), FourCC("XMNU"), FourCC("XPRF"),
    FourCC("XPRO"), FourCC("XRAD"), FourCC("XTH#"), FourCC("XTHM"), FourCC("XTXT"),
    FourCC("char"), FourCC("diac"), FourCC("lowr"), FourCC("lwra"), FourCC("lwrn"),
    FourCC("macu"), FourCC("sort"), FourCC("umac"), FourCC("uppr"), FourCC("upra"),
    FourCC("uprn"), FourCC("uset"), FourCC("uwin"), FourCC("winu"),
    0};

int16_t SwapApplicationResource(int16_t direction, int16_t typeIndex, Ptr data, int32_t size) {
  constexpr int32_t kCount = sizeof ApplicationSwapTypes / sizeof ApplicationSwapTypes[0] - 1;
  SwapOverflow = 0;
  // A bad index, null data or an empty size changes nothing, and the answer is 1 all the same, so
  // it tells the caller nothing about success.
  if (typeIndex >= 0 && typeIndex < kCount && data && size > 0)
    ApplicationLayout(direction, ApplicationSwapTypes[typeIndex], data, size);
  return 1;
}
