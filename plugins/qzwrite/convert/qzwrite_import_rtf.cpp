/*
 * Reads an RTF stream in one pass, byte by byte, and turns it into insertions and property changes
 * in the document's current text. Parse sorts bytes into braces, control words and characters; a
 * word found in kWords leads to a character, destination, property or special step. Property
 * values are stored in four state parts, and most are applied to the engine or the document
 * settings from there. An opening brace saves these states with destination and mode; the closing
 * brace restores them and reapplies the differences. The destination decides whether a character
 * is text, part of a font name, picture data or dropped.
 */
#include "plugins/qzwrite/convert/qzwrite_import_rtf.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "framework/core/object/vstream.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/framework.h"
#include "framework/plugin/vpicture_holder.h"
#include "framework/views/docks/vdelayed_progress.h"
#include "plugins/qzwrite/convert/qzwrite_convert_support.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"
#include "plugins/qzwrite/model/qzwrite_tabs.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"

namespace qzwrtfin {

// Results of the single steps. Any value but 0 ends Parse at once, and Import then folds them into
// two outcomes: kDone and kExtraBrace count as success, the rest become kDamaged.
constexpr int16_t kDone = 0, kExtraBrace = 1, kNoState = 2, kOpenGroup = 3, kBadHex = 4, kBadRow = 5,
                  kBadMode = 6, kCutShort = 7;
constexpr int16_t kDamaged = 1015, kNoMemory = 1041;
constexpr int32_t kFontMapSize = 65537;
constexpr int32_t kMaxColors = 512;
// Letters kept of a control word and digits kept of its number. A word in kWords must not be
// longer than this, or the shortened input could not match it.
constexpr size_t kMaxWord = 19;
constexpr int32_t kProgressKind = 6, kProgressFrom = 5000;

enum Kind : int32_t { kCharacterWord = 0, kDestinationWord = 1, kPropertyWord = 2, kSpecialWord = 3 };

// Property numbers.
enum Property : int32_t {
  // The number is the index into kActions, so a new property needs a row at the same place there
  // and, if it holds a value, a case in FieldOf. ApplyDocumentWord also relies on the order:
  // pScaleX to pGoalWidth and pPng to pWmf are tested as ranges, and pPng is the base for indexing
  // the formats array.
  pBold, pUnderline, pItalic, pVertical, pCapitals, pFont, pSize, pColor, pBackground, pShading, pStrike,
  pShadow, pRed, pGreen, pBlue, pPlain,
  pLeft, pRight, pFirst, pSpacing, pTabPosition, pTabKind, pTabLeader, pAlignment, pPard,
  pBreakKind, pPageNumberX, pPageNumberY, pPageNumberFormat,
  pCharset, pPaperWidth, pPaperHeight, pMarginLeft, pMarginTop, pMarginRight, pMarginBottom, pHeaderY,
  pFooterY, pGutter, pDefaultTab, pColumnSpacing, pFirstPage, pLanguage, pLineBetween, pColumns, pFacing,
  pMirror, pTitlePage, pLandscape, pViewKind, pWidowControl,
  pBorderWidth, pBorderSpacing, pBorderColor, pBorderStyle,
  pScaleX, pScaleY, pPictureWidth, pPictureHeight, pGoalHeight, pGoalWidth,
  pPng, pEmf, pMacPict, pJpeg, pWmf, pPropertyCount
};

// The state part a property belongs to, which also selects how ApplyProperty passes it on:
// character values through ApplyCharState, paragraph values through ApplyParagraph, document
// values through ApplyDocumentWord. Section values are stored and saved with the group but not
// applied.
enum Part : int32_t { kCharPart = 1, kParaPart = 2, kSectionPart = 3, kDocPart = 4 };
// The width of the stored field. It must agree with the pointer FieldOf fills in, since
// ApplyProperty writes nothing when the two differ. kSpecialAction marks the two resets, \plain
// and \pard, which have no field.
enum Action : int32_t { kSpecialAction = 0, kByte = 1, kLong = 2 };

// Indexed by property number; the place is the property itself.
const RtfPropertyAction kActions[pPropertyCount] = {
    {kByte, kCharPart, pBold},          {kByte, kCharPart, pUnderline},     {kByte, kCharPart, pItalic},
    {kByte, kCharPart, pVertical},      {kByte, kCharPart, pCapitals},      {kLong, kCharPart, pFont},
    {kByte, kCharPart, pSize},          {kByte, kCharPart, pColor},         {kByte, kCharPart, pBackground},
    {kByte, kCharPart, pShading},       {kByte, kCharPart, pStrike},        {kByte, kCharPart, pShadow},
    {kByte, kCharPart, pRed},           {kByte, kCharPart, pGreen},         {kByte, kCharPart, pBlue},
    {kSpecialAction, kCharPart, pPlain},
    {kLong, kParaPart, pLeft},          {kLong, kParaPart, pRight},         {kLong, kParaPart, pFirst},
    {kLong, kParaPart, pSpacing},       {kLong, kParaPart, pTabPosition},   {kByte, kParaPart, pTabKind},
    {kByte, kParaPart, pTabLeader},     {kByte, kParaPart, pAlignment},     {kSpecialAction, kParaPart, pPard},
    {kByte, kSectionPart, pBreakKind},  {kLong, kSectionPart, pPageNumberX}, {kLong, kSectionPart, pPageNumberY},
    {kByte, kSectionPart, pPageNumberFormat},
    {kLong, kDocPart, pCharset},        {kLong, kDocPart, pPaperWidth},     {kLong, kDocPart, pPaperHeight},
    {kLong, kDocPart, pMarginLeft},     {kLong, kDocPart, pMarginTop},      {kLong, kDocPart, pMarginRight},
    {kLong, kDocPart, pMarginBottom},   {kLong, kDocPart, pHeaderY},        {kLong, kDocPart, pFooterY},
    {kLong, kDocPart, pGutter},         {kLong, kDocPart, pDefaultTab},     {kLong, kDocPart, pColumnSpacing},
    {kLong, kDocPart, pFirstPage},      {kLong, kDocPart, pLanguage},       {kByte, kDocPart, pLineBetween},
    {kByte, kDocPart, pColumns},        {kByte, kDocPart, pFacing},         {kByte, kDocPart, pMirror},
    {kByte, kDocPart, pTitlePage},      {kByte, kDocPart, pLandscape},      {kByte, kDocPart, pViewKind},
    {kByte, kDocPart, pWidowControl},
    {kLong, kDocPart, pBorderWidth},    {kLong, kDocPart, pBorderSpacing},  {kLong, kDocPart, pBorderColor},
    {kLong, kDocPart, pBorderStyle},
    {kLong, kDocPart, pScaleX},         {kLong, kDocPart, pScaleY},         {kLong, kDocPart, pPictureWidth},
    {kLong, kDocPart, pPictureHeight},  {kLong, kDocPart, pGoalHeight},     {kLong, kDocPart, pGoalWidth},
    {kLong, kDocPart, pPng},            {kLong, kDocPart, pEmf},            {kLong, kDocPart, pMacPict},
    {kLong, kDocPart, pJpeg},           {kLong, kDocPart, pWmf},
};

// Destination numbers.
enum Destination : int32_t {
  // The four border entries share the table kind but are no real destinations: ChangeDestination
  // switches on that border in the current text and leaves destination_ as it was, so the
  // characters that follow are still read as before.
  dPicture = 0, dFontTable, dColorTable, dSkip, dFooter, dHeader, dFooterR, dFooterL, dFooterF, dHeaderR,
  dHeaderL, dHeaderF, dBorderLeft, dBorderRight, dBorderBottom, dBorderTop
};
enum Special : int32_t { sBin = 0, sHex, sIgnorable, sPage, sColumn, sSoftHyphen, sNoBreakSpace };

// Characters of the character words that are no ANSI bytes.
constexpr int32_t kEnDash = 0x12013, kEmDash = 0x12014;

// The character value stands in both number fields; CharacterStep receives the last one, the
// index.
#define RTF_CHAR(w, c) {w, c, true, kCharacterWord, c}
#define RTF_DEST(w, d) {w, 0, true, kDestinationWord, d}
// The value is a default for a word without a number: \b gives 1, \b0 gives 0.
#define RTF_PROP(w, v, p) {w, v, false, kPropertyWord, p}
#define RTF_FIXED(w, v, p) {w, v, true, kPropertyWord, p}
#define RTF_SPECIAL(w, s) {w, 0, true, kSpecialWord, s}

// Searched from the top with exact, case-sensitive comparison, so the first match wins. Paragraph,
// line and table row ends all become character 13, and a table cell end becomes a tab. Both
// shppict and pict lead to the picture reader while nonshppict is skipped, so a picture written in
// both forms comes in once.
const RtfControlWord kWords[] = {
    RTF_CHAR("par", 13), RTF_CHAR("line", 13), RTF_CHAR("row", 13), RTF_CHAR("tab", 9), RTF_CHAR("cell", 9),
    RTF_CHAR("bullet", 149), RTF_CHAR("lquote", 145), RTF_CHAR("rquote", 146), RTF_CHAR("ldblquote", 147),
    RTF_CHAR("rdblquote", 148), {"endash", 0, true, kCharacterWord, kEnDash},
    {"emdash", 0, true, kCharacterWord, kEmDash}, RTF_CHAR("{", '{'), RTF_CHAR("}", '}'), RTF_CHAR("\\", '\\'),
    RTF_CHAR("\r", 13), RTF_CHAR("\n", 0),
    RTF_SPECIAL("bin", sBin), RTF_SPECIAL("'", sHex), RTF_SPECIAL("*", sIgnorable), RTF_SPECIAL("page", sPage),
    RTF_SPECIAL("column", sColumn), RTF_SPECIAL("-", sSoftHyphen), RTF_SPECIAL("~", sNoBreakSpace),
    RTF_DEST("pict", dPicture), RTF_DEST("shppict", dPicture), RTF_DEST("fonttbl", dFontTable),
    RTF_DEST("colortbl", dColorTable), RTF_DEST("header", dHeader), RTF_DEST("headerr", dHeaderR),
    RTF_DEST("headerl", dHeaderL), RTF_DEST("headerf", dHeaderF), RTF_DEST("footer", dFooter),
    RTF_DEST("footerr", dFooterR), RTF_DEST("footerl", dFooterL), RTF_DEST("footerf", dFooterF),
    RTF_DEST("brdrl", dBorderLeft), RTF_DEST("brdrr", dBorderRight), RTF_DEST("brdrb", dBorderBottom),
    RTF_DEST("brdrt", dBorderTop),
    RTF_DEST("author", dSkip), RTF_DEST("buptim", dSkip), RTF_DEST("comment", dSkip), RTF_DEST("creatim", dSkip),
    RTF_DEST("doccomm", dSkip), RTF_DEST("footnote", dSkip), RTF_DEST("ftncn", dSkip), RTF_DEST("ftnsep", dSkip),
    RTF_DEST("ftnsepc", dSkip), RTF_DEST("info", dSkip), RTF_DEST("keywords", dSkip),
    RTF_DEST("nonshppict", dSkip), RTF_DEST("operator", dSkip), RTF_DEST("printim", dSkip),
    RTF_DEST("private1", dSkip), RTF_DEST("revtim", dSkip), RTF_DEST("rxe", dSkip),
    RTF_DEST("stylesheet", dSkip), RTF_DEST("subject", dSkip), RTF_DEST("tc", dSkip), RTF_DEST("title", dSkip),
    RTF_DEST("txe", dSkip), RTF_DEST("xe", dSkip),
    RTF_PROP("b", 1, pBold), RTF_PROP("i", 1, pItalic), RTF_FIXED("ul", 1, pUnderline),
    RTF_FIXED("ulnone", 0, pUnderline), RTF_FIXED("ulw", 2, pUnderline), RTF_FIXED("uldb", 3, pUnderline),
    RTF_FIXED("uld", 4, pUnderline), RTF_PROP("strike", 1, pStrike), RTF_PROP("shad", 1, pShadow),
    RTF_FIXED("nosupersub", 0, pVertical), RTF_FIXED("up", 1, pVertical), RTF_FIXED("dn", 2, pVertical),
    RTF_FIXED("caps", 1, pCapitals), RTF_FIXED("scaps", 2, pCapitals), RTF_PROP("f", 0, pFont),
    RTF_PROP("fs", 0, pSize), RTF_PROP("cf", 1, pColor), RTF_PROP("chcbpat", 1, pBackground),
    RTF_PROP("highlight", 1, pBackground), RTF_PROP("cbpat", 1, pShading), RTF_PROP("red", 0, pRed),
    RTF_PROP("green", 0, pGreen), RTF_PROP("blue", 0, pBlue), RTF_FIXED("plain", 0, pPlain),
    RTF_PROP("li", 0, pLeft), RTF_PROP("ri", 0, pRight), RTF_PROP("fi", 0, pFirst), RTF_PROP("sl", 0, pSpacing),
    RTF_FIXED("ql", 0, pAlignment), RTF_FIXED("qc", 1, pAlignment), RTF_FIXED("qr", 2, pAlignment),
    RTF_FIXED("qj", 3, pAlignment), RTF_PROP("tx", 0, pTabPosition), RTF_FIXED("tqc", 2, pTabKind),
    RTF_FIXED("tqr", 3, pTabKind), RTF_FIXED("tqdec", 4, pTabKind), RTF_FIXED("tlhyph", '-', pTabLeader),
    RTF_FIXED("tldot", '.', pTabLeader), RTF_FIXED("tlul", '_', pTabLeader), RTF_FIXED("pard", 0, pPard),
    RTF_FIXED("sbknone", 0, pBreakKind), RTF_FIXED("sbkcol", 1, pBreakKind), RTF_FIXED("sbkeven", 2, pBreakKind),
    RTF_FIXED("sbkodd", 3, pBreakKind), RTF_FIXED("sbkpage", 4, pBreakKind), RTF_PROP("pgnx", 0, pPageNumberX),
    RTF_PROP("pgny", 0, pPageNumberY), RTF_FIXED("pgndec", 0, pPageNumberFormat),
    RTF_FIXED("pgnucrm", 1, pPageNumberFormat), RTF_FIXED("pgnlcrm", 2, pPageNumberFormat),
    RTF_FIXED("pgnucltr", 3, pPageNumberFormat), RTF_FIXED("pgnlcltr", 4, pPageNumberFormat),
    RTF_FIXED("ansi", 0, pCharset), RTF_FIXED("pc", 0, pCharset), RTF_FIXED("pca", 0, pCharset),
    RTF_FIXED("mac", 1, pCharset), RTF_PROP("cchs", 0, pCharset),
    RTF_PROP("paperw", 12240, pPaperWidth), RTF_PROP("paperh", 15480, pPaperHeight),
    RTF_PROP("margl", 1800, pMarginLeft), RTF_PROP("margr", 1800, pMarginRight),
    RTF_PROP("margt", 1440, pMarginTop), RTF_PROP("margb", 1440, pMarginBottom),
    RTF_PROP("headery", 720, pHeaderY), RTF_PROP("footery", 720, pFooterY), RTF_PROP("gutter", 0, pGutter),
    RTF_PROP("deftab", 720, pDefaultTab), RTF_PROP("cols", 1, pColumns), RTF_PROP("colsx", 720, pColumnSpacing),
    RTF_PROP("linebetcol", 1, pLineBetween), RTF_PROP("pgnstart", 1, pFirstPage),
    RTF_PROP("deflang", 1033, pLanguage), RTF_PROP("facingp", 1, pFacing), RTF_PROP("margmirror", 1, pMirror),
    RTF_PROP("titlepg", 1, pTitlePage), RTF_PROP("widowctrl", 1, pWidowControl),
    RTF_PROP("viewkind", 1, pViewKind), RTF_PROP("landscape", 1, pLandscape),
    RTF_PROP("brdrw", 0, pBorderWidth), RTF_PROP("brsp", 0, pBorderSpacing), RTF_PROP("brdrcf", 0, pBorderColor),
    RTF_PROP("brdrs", 0, pBorderStyle), RTF_PROP("brdrdot", 3, pBorderStyle), RTF_PROP("brdrdb", 6, pBorderStyle),
    RTF_PROP("brdrtnthsg", 7, pBorderStyle), RTF_PROP("brdrtnthtnsg", 8, pBorderStyle),
    RTF_PROP("brdrthtnsg", 9, pBorderStyle),
    RTF_PROP("picscalex", 0, pScaleX), RTF_PROP("picscaley", 0, pScaleY), RTF_PROP("picw", 0, pPictureWidth),
    RTF_PROP("pich", 0, pPictureHeight), RTF_PROP("picwgoal", 0, pGoalWidth),
    RTF_PROP("pichgoal", 0, pGoalHeight),
    RTF_FIXED("pngblip", 107, pPng), RTF_FIXED("emfblip", 2, pEmf), RTF_FIXED("macpict", 1, pMacPict),
    RTF_FIXED("jpegblip", 103, pJpeg),
};

#undef RTF_CHAR
#undef RTF_DEST
#undef RTF_PROP
#undef RTF_FIXED
#undef RTF_SPECIAL

int32_t Px(int32_t twips) { return QZWriteTwipsToPixels(twips); }

bool IsLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The progress indicator as the stream's check: a true step refuses.
class ProgressGuard : public VStreamSizeGuard {
 public:
  // The indicator is not owned. Import therefore takes the guard off the stream before it destroys
  // the guard and then the indicator.
  explicit ProgressGuard(VProgress* progress) : progress_(progress) {}
  bool RefuseTransfer(int32_t byteCount) override { return progress_->Step(byteCount); }

 private:
  VProgress* progress_;
};

// The byte (or 32-bit) field of a property in the four state parts.
struct Field {
  // At most one of the two pointers is set; both stay null for a property without a field.
  uint8_t* byte = nullptr;
  int32_t* word = nullptr;
};

// Returns pointers into the state passed in, so a value written through them changes the live
// state that PushState copies. They are meant for immediate use.
Field FieldOf(int32_t property, RtfCharState* c, RtfParaState* p, RtfSectionState* s, RtfDocState* d) {
  Field f;
  switch (property) {
    case pBold: f.byte = &c->bold; break;
    case pUnderline: f.byte = &c->underline; break;
    case pItalic: f.byte = &c->italic; break;
    case pVertical: f.byte = &c->vertical; break;
    case pCapitals: f.byte = &c->capitals; break;
    case pFont: f.word = &c->font; break;
    case pSize: f.byte = &c->halfPoints; break;
    case pColor: f.byte = &c->color; break;
    case pBackground: f.byte = &c->background; break;
    case pShading: f.byte = &c->shading; break;
    case pStrike: f.byte = &c->strike; break;
    case pShadow: f.byte = &c->shadow; break;
    case pRed: f.byte = &c->red; break;
    case pGreen: f.byte = &c->green; break;
    case pBlue: f.byte = &c->blue; break;
    case pLeft: f.word = &p->leftIndent; break;
    case pRight: f.word = &p->rightIndent; break;
    case pFirst: f.word = &p->firstIndent; break;
    case pSpacing: f.word = &p->lineSpacing; break;
    case pTabPosition: f.word = &p->tabPosition; break;
    case pTabKind: f.byte = &p->tabKind; break;
    case pTabLeader: f.byte = &p->tabLeader; break;
    case pAlignment: f.byte = &p->alignment; break;
    case pBreakKind: f.byte = &s->breakKind; break;
    case pPageNumberX: f.word = &s->pageNumberX; break;
    case pPageNumberY: f.word = &s->pageNumberY; break;
    case pPageNumberFormat: f.byte = &s->pageNumberFormat; break;
    case pCharset: f.word = &d->charset; break;
    case pPaperWidth: f.word = &d->paperWidth; break;
    case pPaperHeight: f.word = &d->paperHeight; break;
    case pMarginLeft: f.word = &d->leftMargin; break;
    case pMarginTop: f.word = &d->topMargin; break;
    case pMarginRight: f.word = &d->rightMargin; break;
    case pMarginBottom: f.word = &d->bottomMargin; break;
    case pHeaderY: f.word = &d->headerY; break;
    case pFooterY: f.word = &d->footerY; break;
    case pGutter: f.word = &d->gutter; break;
    case pDefaultTab: f.word = &d->defaultTab; break;
    case pColumnSpacing: f.word = &d->columnSpacing; break;
    case pFirstPage: f.word = &d->firstPage; break;
    case pLanguage: f.word = &d->language; break;
    case pLineBetween: f.byte = &d->lineBetween; break;
    case pColumns: f.byte = &d->columns; break;
    case pFacing: f.byte = &d->facing; break;
    case pMirror: f.byte = &d->mirror; break;
    case pTitlePage: f.byte = &d->titlePage; break;
    case pLandscape: f.byte = &d->landscape; break;
    case pViewKind: f.byte = &d->viewKind; break;
    case pWidowControl: f.byte = &d->widowControl; break;
    case pBorderWidth: f.word = &d->borderWidth; break;
    case pBorderSpacing: f.word = &d->borderSpacing; break;
    case pBorderColor: f.word = &d->borderColor; break;
    case pBorderStyle: f.word = &d->borderStyle; break;
    case pScaleX: f.word = &d->scaleX; break;
    case pScaleY: f.word = &d->scaleY; break;
    case pPictureWidth: f.word = &d->pictureWidth; break;
    case pPictureHeight: f.word = &d->pictureHeight; break;
    case pGoalHeight: f.word = &d->goalHeight; break;
    case pGoalWidth: f.word = &d->goalWidth; break;
    // The picture formats share one array, indexed by their distance from pPng: pEmf gives 1,
    // pJpeg gives 3.
    case pPng: case pEmf: case pMacPict: case pJpeg: case pWmf: f.word = &d->formats[property - pPng]; break;
    default: break;
  }
  return f;
}

// The insertion point past what was just inserted.
void CollapseToEnd(QZWriteEngine* text) {
  int32_t start = 0, end = 0;
  text->GetSelection(&start, &end);
  if (start != end) text->SetSelection(end, end);
}

// Compares raw bytes, padding included. A difference in padding does no harm: PopState then merely
// applies the restored values once more.
bool SameChar(const RtfCharState& a, const RtfCharState& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace qzwrtfin

// The map takes 65537 entries of four bytes, 262148 bytes in all. A failed allocation leaves it
// null, which Import reports before it touches the document.
QZWriteImportRTF::QZWriteImportRTF() : fontMap_(new (std::nothrow) int32_t[qzwrtfin::kFontMapSize]) {}

QZWriteImportRTF::~QZWriteImportRTF() { FreeStack(); }

// Frees the group states still saved. Parse calls it to start from an empty stack, Import because
// a reading that stopped inside a group leaves its states behind.
void QZWriteImportRTF::FreeStack() {
  while (stack_ != nullptr) {
    RtfSavedState* next = stack_->next;
    delete stack_;
    stack_ = next;
  }
}

// Fetched anew for each use: a header or footer group makes another text current and closing it
// brings the body back, so an engine pointer must not be kept across either.
QZWriteEngine* QZWriteImportRTF::Text() const { return document_->GetCurrent(); }

// Pasting works in the current text inside one paste step. Opening loads the document's parts,
// switches undo off for the reading and at the end shows the body with the insertion point at its
// start. Every path after the memory check runs through the clean-up below, so a damaged stream
// still leaves the guard removed and undo as it was; what was inserted before the damage is not
// taken out here when opening.
int16_t QZWriteImportRTF::Import(QZWriteDocument* document, VStream* stream, bool paste) {
  using namespace qzwrtfin;
  if (!fontMap_) return kNoMemory;
  document_ = document;
  stream_ = stream;
  paste_ = paste ? 1 : 0;
  QZWriteUndo* undo = document->GetUndo();
  QZWriteEngine* target = document->GetCurrent();
  QZWritePasteStep step;
  // Remembered before ResetAndDisable, so that undo is switched on again only if it was on before.
  const bool undoWasOn = undo->IsEnabled();
  if (paste) {
    step.Begin(target);
  } else {
    document->LoadParts();
    undo->ResetAndDisable();
  }
  std::unique_ptr<VProgress> progress;
  std::unique_ptr<ProgressGuard> guard;
  // Smaller streams are read without an indicator. NewProgress may give none, in which case the
  // stream gets no guard either.
  if (stream->GetSize() > kProgressFrom) {
    progress.reset(document->NewProgress(kProgressKind, stream->GetSize()));
    if (progress) {
      guard = std::make_unique<ProgressGuard>(progress.get());
      stream->SetSizeGuard(guard.get());
    }
  }
  const int16_t parsed = Parse();
  // An extra closing brace comes after the document's own group has ended, so everything wanted
  // has been read and it counts as success. A group still open at the end counts as damage.
  const int16_t result = parsed == kDone || parsed == kExtraBrace ? 0 : kDamaged;
  // The order matters: the stream outlives this call and must let go of the guard, and the guard
  // points to the indicator, so that one goes last.
  if (guard) stream->SetSizeGuard(nullptr);
  guard.reset();
  progress.reset();
  FreeStack();
  if (paste) {
    // The paste step has to be ended with the text it began with as the current one.
    if (document->GetCurrent() != target) document->SetActiveText(target);
    step.End(result);
  } else {
    if (undoWasOn) undo->Enable();
    // The reading may have stopped inside a header or footer, with that text still current.
    document->EditBody();
    document->GetCurrent()->SetSelection(0, 0);
  }
  return result;
}

// The main loop. Braces and backslashes are recognised before the mode is looked at, except in
// binary mode, where each byte is data. Returns the first step result that is not 0; otherwise the
// depth at the end decides between kDone and kOpenGroup.
int16_t QZWriteImportRTF::Parse() {
  using namespace qzwrtfin;
  char_ = RtfCharState();
  para_ = RtfParaState();
  section_ = RtfSectionState();
  doc_ = RtfDocState();
  destination_ = kRtfText;
  mode_ = kRtfNormal;
  depth_ = 0;
  FreeStack();
  ignorable_ = 0;
  colors_[0] = 0;
  // Font numbers the font table does not name take the document's first.
  for (int32_t i = 0; i < kFontMapSize; ++i) fontMap_[i] = 1;
  while (stream_->GetError() == 0) {
    const uint8_t c = stream_->ReadByte();
    // A zero byte ends the reading just as the end of the stream does, and the depth reached then
    // decides the result.
    if (stream_->GetError() != 0 || c == 0) break;
    if (depth_ < 0) return kExtraBrace;
    int16_t step = 0;
    // Must come before the brace tests: binary data may contain braces and backslashes that mean
    // nothing, and each byte has to reach CharacterStep to be counted.
    if (mode_ == kRtfBinary) {
      step = CharacterStep(c);
    } else if (c == '{') {
      step = PushState();
    } else if (c == '}') {
      step = PopState();
    } else if (c == '\\') {
      // Handles the whole word including its number and delimiter, so the next byte read here
      // belongs to what follows.
      step = ReadControlWord();
    } else if (c == '\r' || c == '\n') {
      // Bare line ends in the source carry no meaning; paragraphs come from \par. They may even
      // stand between the two digits of a hex character.
      continue;
    } else if (mode_ == kRtfNormal) {
      step = CharacterStep(c);
    } else if (mode_ == kRtfHex) {
      int32_t digit = -1;
      if (IsDigit(c)) digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return kBadHex;
      // Zero means that no digit has been read yet, so the first digit is stored with 0x10 added;
      // otherwise a leading 0 would look like none. For \'09 the first step stores 0x10, the
      // second masks it to 0 and gives 0 << 4 | 9 = 9, a tab.
      if (hexHigh_ == 0) {
        hexHigh_ = uint8_t(0x10 | digit);
      } else {
        const int32_t value = (hexHigh_ & 0x0F) << 4 | digit;
        hexHigh_ = 0;
        // Back to normal before the character is passed on, since one \' covers exactly two
        // digits.
        mode_ = kRtfNormal;
        step = CharacterStep(value);
      }
    } else {
      return kBadMode;
    }
    if (step != 0) return step;
  }
  return depth_ < 0 ? kExtraBrace : depth_ == 0 ? kDone : kOpenGroup;
}

// Opens a group. The current values stay in force, so a group inside a skipped one is skipped too;
// just the mode starts afresh. Too deep a nesting and a failed allocation give the same result.
int16_t QZWriteImportRTF::PushState() {
  using namespace qzwrtfin;
  if (depth_ >= kMaxDepth) return kNoState;
  auto* saved = new (std::nothrow) RtfSavedState;
  if (saved == nullptr) return kNoState;
  saved->character = char_;
  saved->paragraph = para_;
  saved->section = section_;
  saved->document = doc_;
  saved->destination = destination_;
  saved->mode = mode_;
  saved->next = stack_;
  stack_ = saved;
  ++depth_;
  mode_ = kRtfNormal;
  return 0;
}

// Closes a group. Restoring the variables does not change the engine, so what differs is noted
// first, while both versions exist, and applied again afterwards. Example: in {\b x} the bold
// value goes from 1 back to 0 and ApplyCharState must tell the engine, or the following text would
// stay bold.
int16_t QZWriteImportRTF::PopState() {
  using namespace qzwrtfin;
  // A closing brace without a saved state: the depth goes below 0 and Parse stops.
  if (stack_ == nullptr) {
    --depth_;
    return kExtraBrace;
  }
  RtfSavedState* saved = stack_;
  const bool character = !SameChar(char_, saved->character);
  const bool left = para_.leftIndent != saved->paragraph.leftIndent;
  const bool first = para_.firstIndent != saved->paragraph.firstIndent;
  const bool right = para_.rightIndent != saved->paragraph.rightIndent;
  const bool alignment = para_.alignment != saved->paragraph.alignment;
  const bool spacing = para_.lineSpacing != saved->paragraph.lineSpacing;
  char_ = saved->character;
  para_ = saved->paragraph;
  section_ = saved->section;
  doc_ = saved->document;
  destination_ = saved->destination;
  mode_ = saved->mode;
  stack_ = saved->next;
  delete saved;
  --depth_;
  // Leaving a header or footer group makes the body current again. This has to precede the Apply
  // calls, which work on whichever text is current. Pasting does not switch texts, so there is
  // nothing to undo.
  if (destination_ == kRtfText && !paste_ && !document_->IsEditingBody()) document_->EditBody();
  // Closing the document's own group leaves the last paragraph as it was.
  if (depth_ <= 0) return 0;
  // The outer group does not write text, so its attributes must not reach the engine.
  if (destination_ == kRtfSkipped || destination_ == kRtfFontTable || destination_ == kRtfColorTable) return 0;
  if (character) ApplyCharState();
  if (left) ApplyParagraph(pLeft);
  if (first) ApplyParagraph(pFirst);
  if (right) ApplyParagraph(pRight);
  if (alignment) ApplyParagraph(pAlignment);
  if (spacing) ApplyParagraph(pSpacing);
  return 0;
}

// Called after the backslash. A byte that is no letter is a whole word by itself, such as \{ or
// \'. Otherwise letters, an optional minus sign and digits follow, and hasNumber tells \b0 from
// \b.
int16_t QZWriteImportRTF::ReadControlWord() {
  using namespace qzwrtfin;
  uint8_t c = stream_->ReadByte();
  if (stream_->GetError() == 200) return kCutShort;
  if (stream_->GetError() != 0) return 0;
  if (!IsLetter(c)) return TranslateWord(std::string(1, char(c)), 0, false);
  std::string word;
  // Letters and digits past the buffers' 19 are read and dropped.
  while (IsLetter(c) && stream_->GetError() == 0) {
    if (word.size() < kMaxWord) word.push_back(char(c));
    c = stream_->ReadByte();
  }
  bool negative = false;
  if (c == '-' && stream_->GetError() == 0) {
    negative = true;
    c = stream_->ReadByte();
    if (stream_->GetError() == 200) return kCutShort;
  }
  std::string digits;
  while (IsDigit(c) && stream_->GetError() == 0) {
    if (digits.size() < kMaxWord) digits.push_back(char(c));
    c = stream_->ReadByte();
  }
  const bool hasNumber = !digits.empty();
  int32_t number = 0;
  if (hasNumber) {
    // Held at the 32-bit limits.
    const long long value = std::strtoll(digits.c_str(), nullptr, 10);
    const long long signedValue = negative ? -value : value;
    number = signedValue > INT32_MAX ? INT32_MAX : signedValue < INT32_MIN ? INT32_MIN : int32_t(signedValue);
    // Kept beyond this call because Special gets just the row's index, and \bin needs its byte
    // count from here.
    lastNumber_ = number;
  }
  // One space after a word is part of the word and is swallowed. Any other byte belongs to the
  // following content and is put back: in \b\i the second backslash ends the first word and starts
  // the next.
  if (stream_->GetError() == 0 && c != ' ') stream_->Skip(-1);
  return TranslateWord(word, number, hasNumber);
}

int16_t QZWriteImportRTF::SkipFallback() {
  using namespace qzwrtfin;
  for (;;) {
    const uint8_t c = stream_->ReadByte();
    if (stream_->GetError() != 0) return 0;
    if (c == '\r' || c == '\n') continue;
    if (c == ' ') {
      (void)stream_->ReadByte();
      return 0;
    }
    if (c == '\\') {
      const uint8_t next = stream_->ReadByte();
      if (stream_->GetError() != 0) return 0;
      // Two digits complete the hex form. Any other word is no replacement: going back two bytes
      // returns the backslash and the byte after it, so Parse reads the word normally.
      if (next == '\'') {
        (void)stream_->ReadByte();
        (void)stream_->ReadByte();
      } else {
        stream_->Skip(-2);
      }
      return 0;
    }
    return 0;
  }
}

// Carries out one control word. Unicode characters and the words whose plain contents must not be
// taken as text or picture data are handled before the table search.
int16_t QZWriteImportRTF::TranslateWord(const std::string& word, int32_t number, bool hasNumber) {
  using namespace qzwrtfin;
  if (word == "u") {
    // In other destinations the character is left out, but its replacement still has to be
    // skipped.
    if (destination_ == kRtfText || destination_ == kRtfHeaderFooter) {
      // A negative number keeps its low byte.
      const uint16_t unit = number < 0 ? uint16_t(number & 0xFF) : uint16_t(number);
      if (unit != 0) (void)Text()->InsertChar(unit);
    }
    return SkipFallback();
  }
  // The contents are read and dropped up to the closing brace. The brace is put back so that Parse
  // closes the group and restores its state.
  if (word == "blipuid" || word == "sn" || word == "sv") {
    for (;;) {
      const uint8_t c = stream_->ReadByte();
      if (stream_->GetError() != 0) return 0;
      if (c == '}') {
        stream_->Skip(-1);
        return 0;
      }
    }
  }
  const RtfControlWord* row = nullptr;
  for (const RtfControlWord& w : kWords)
    if (word == w.word) {
      row = &w;
      break;
    }
  if (row == nullptr) {
    // A word marked by \* that the table does not know: the rest of its group is skipped, and
    // PopState ends that by restoring the destination. Without the mark an unknown word is ignored
    // while the text after it is still read.
    if (ignorable_) destination_ = kRtfSkipped;
    ignorable_ = 0;
    return 0;
  }
  // The mark counts for one word only, so a known word clears it and is carried out as usual.
  ignorable_ = 0;
  switch (row->kind) {
    case kCharacterWord: return CharacterStep(row->index);
    case kDestinationWord: return ChangeDestination(row->index);
    case kPropertyWord:
      // \caps0, \scaps0 and \ul0 turn capitals or underlining off, as every
      // writer means them.
      if ((row->index == pCapitals || row->index == pUnderline) && hasNumber && number == 0)
        return ApplyProperty(row->index, 0);
      return ApplyProperty(row->index, row->defaultOnly || !hasNumber ? row->defaultValue : number);
    case kSpecialWord: return Special(row->index);
    default: return kBadRow;
  }
}

// The one entry for characters, whether plain, hex, binary or from a word such as \par. The
// destination decides what becomes of them; in the colour table and in skipped groups they are
// dropped.
int16_t QZWriteImportRTF::CharacterStep(int32_t value) {
  using namespace qzwrtfin;
  // Counts before the value is looked at, so dropped bytes count too. With a count of 3 the third
  // byte brings it to 0 and ends binary mode.
  if (mode_ == kRtfBinary && --binaryCount_ <= 0) mode_ = kRtfNormal;
  if (value == 0) return 0;
  switch (destination_) {
    case kRtfText:
    case kRtfHeaderFooter: InsertCharacter(value); return 0;
    case kRtfFontTable:
      // The semicolon ends a font name. The number came earlier through \f, so the entry can now
      // be linked to the document's font; the name is emptied for the next entry. Numbers outside
      // the map are dropped.
      if (value == ';') {
        if (fontTableNumber_ >= 0 && fontTableNumber_ < kFontMapSize)
          fontMap_[fontTableNumber_] = document_->GetFontTable()->GetFontIndex(fontName_);
        fontName_.clear();
      } else {
        fontName_.push_back(doc_.charset == 0 ? gTextConverter->AnsiCharToUnicode(uint8_t(value))
                                              : gTextConverter->MacCharToUnicode(uint8_t(value)));
      }
      return 0;
    case kRtfPicture: return ReadPicture();
    default: return 0;
  }
}

// Inserts one character at the insertion point. Values up to 255 are bytes in the document's
// character set and are converted; larger ones already are Unicode in their low 16 bits.
void QZWriteImportRTF::InsertCharacter(int32_t value) {
  using namespace qzwrtfin;
  QZWriteEngine* text = Text();
  if (value == 9) {
    (void)text->InsertTab();
    CollapseToEnd(text);
  } else if (value == 13) {
    (void)text->InsertParagraphEnd();
    CollapseToEnd(text);
    // Borders belong to the paragraph just ended and must not run on into the next one. Indents
    // and alignment do carry over until \pard or another value.
    for (int16_t code : {qzattr::kLeftBorder, qzattr::kRightBorder, qzattr::kTopBorder, qzattr::kBottomBorder})
      (void)text->SetProperty(code, 0);
  } else if (value == kEnDash || value == kEmDash) {
    (void)text->InsertChar(uint16_t(value & 0xFFFF));
  } else if (value <= 255) {
    const uint8_t byte = uint8_t(value);
    (void)text->InsertChar(doc_.charset == 0 ? gTextConverter->AnsiCharToUnicode(byte)
                                             : gTextConverter->MacCharToUnicode(byte));
  } else {
    (void)text->InsertChar(uint16_t(value));
  }
}

// Numbers outside the table give 0, black, so callers need not check the range.
int32_t QZWriteImportRTF::Color(int32_t number) const {
  using namespace qzwrtfin;
  return number >= 0 && number < kMaxColors ? colors_[number] : 0;
}

// Stores the value first, then applies it, since the Apply methods read the state and not the
// value. A skipped group changes no state at all.
int16_t QZWriteImportRTF::ApplyProperty(int32_t property, int32_t value) {
  using namespace qzwrtfin;
  if (destination_ == kRtfSkipped || property < 0 || property >= pPropertyCount) return 0;
  const RtfPropertyAction& action = kActions[property];
  if (action.action == kSpecialAction) {
    if (property == pPard) {
      ResetParagraph();
    } else {
      char_ = RtfCharState();
      // Within the font and colour tables only the stored state is reset; the text must keep its
      // attributes.
      if (destination_ != kRtfFontTable && destination_ != kRtfColorTable) ApplyCharState();
    }
    return 0;
  }
  const Field field = FieldOf(action.place, &char_, &para_, &section_, &doc_);
  // Byte fields turn -1 into 0 rather than 255.
  if (action.action == kByte && field.byte) *field.byte = uint8_t(value == -1 ? 0 : value);
  if (action.action == kLong && field.word) *field.word = value;
  switch (action.part) {
    case kCharPart:
      if (destination_ == kRtfColorTable) {
        // An entry is completed by its blue part, so red and green must come before it. For
        // \red255\green128\blue0 the result is 255 + 128 * 256 = 33023. Colours beyond the table's
        // size are dropped.
        if (property == pBlue && colorCount_ < kMaxColors) {
          colors_[colorCount_] = char_.red | char_.green << 8 | char_.blue << 16;
          ++colorCount_;
        }
      } else if (destination_ == kRtfFontTable) {
        // Inside the font table \f names the entry to be defined instead of choosing a font for
        // text.
        if (property == pFont) fontTableNumber_ = value;
      } else {
        ApplyCharState();
      }
      break;
    case kParaPart:
      if (destination_ != kRtfFontTable && destination_ != kRtfColorTable) ApplyParagraph(property);
      break;
    case kDocPart: ApplyDocumentWord(property); break;
    default: break;
  }
  return 0;
}

// Sets the complete character look, not just what changed, so it can follow any change, \plain or
// the end of a group alike. Colour number 0 means automatic: no background and black text. The
// size is stored in half points: 24 gives 12, and 0 stands for the default of 12.
void QZWriteImportRTF::ApplyCharState() {
  using namespace qzwrtfin;
  QZWriteEngine* text = Text();
  const int32_t background = char_.background != 0 ? Color(char_.background) : -1;
  // Automatic text on a black background turns white, as black on black could not be read. A
  // colour given explicitly is kept even then.
  int32_t color = 0;
  if (char_.color != 0)
    color = Color(char_.color);
  else if (char_.background != 0 && background == 0)
    color = 0xFFFFFF;
  // A number outside the map, like one the font table did not name, takes
  // the document's first font.
  const int32_t font = char_.font >= 0 && char_.font < kFontMapSize ? fontMap_[char_.font] : 1;
  (void)text->SetProperty(qzattr::kBold, char_.bold);
  (void)text->SetProperty(qzattr::kItalic, char_.italic);
  (void)text->SetProperty(qzattr::kUnderline, char_.underline);
  (void)text->SetProperty(qzattr::kCapitals, char_.capitals);
  (void)text->SetProperty(qzattr::kVertical, char_.vertical);
  (void)text->SetProperty(qzattr::kColor, color);
  (void)text->SetProperty(qzattr::kBackColor, background);
  (void)text->SetProperty(qzattr::kParaBackColor, char_.shading != 0 ? Color(char_.shading) : -1);
  (void)text->SetProperty(qzattr::kSize, char_.halfPoints == 0 ? 12 : char_.halfPoints / 2);
  (void)text->SetProperty(qzattr::kFont, font);
  (void)text->SetProperty(qzattr::kShadow, char_.shadow);
  (void)text->SetProperty(qzattr::kStrike, char_.strike);
}

// Applies one paragraph value. Spacing is divided by 24, so \sl240 gives 10, the same as the
// default for 0, and \sl-480 gives 20: the sign is dropped. Tab kind and leader do nothing here;
// they wait for the position.
void QZWriteImportRTF::ApplyParagraph(int32_t property) {
  using namespace qzwrtfin;
  QZWriteEngine* text = Text();
  switch (property) {
    case pLeft: (void)text->SetProperty(qzattr::kLeftIndent, Px(para_.leftIndent)); break;
    case pRight: (void)text->SetProperty(qzattr::kRightIndent, Px(para_.rightIndent)); break;
    case pFirst: (void)text->SetProperty(qzattr::kFirstIndent, Px(para_.firstIndent)); break;
    case pAlignment: (void)text->SetProperty(qzattr::kAlignment, para_.alignment); break;
    case pSpacing:
      (void)text->SetProperty(qzattr::kInterline,
                              para_.lineSpacing == 0 ? 10 : std::abs(para_.lineSpacing) / 24);
      break;
    case pTabPosition: AddTabStop(); break;
    default: break;
  }
}

// The words for kind and leader precede the position they belong to, so \tqr\tx1440 makes one tab
// of kind 3. Both are cleared afterwards, or the next \tx would inherit them; without a kind word
// the tab gets kind 1.
void QZWriteImportRTF::AddTabStop() {
  using namespace qzwrtfin;
  const uint8_t kind = para_.tabKind == 0 ? 1 : para_.tabKind;
  (void)Text()->SetProperty(qzattr::kTabChange, int32_t(MakeTab(int16_t(Px(para_.tabPosition)), kind,
                                                                para_.tabLeader)));
  para_.tabKind = 0;
  para_.tabLeader = 0;
}

// Carries out \pard. The engine is told each default, as it would otherwise keep the values of the
// paragraph before. Borders are not touched here; they end with the paragraph.
void QZWriteImportRTF::ResetParagraph() {
  using namespace qzwrtfin;
  para_ = RtfParaState();
  if (destination_ == kRtfFontTable || destination_ == kRtfColorTable) return;
  QZWriteEngine* text = Text();
  (void)text->SetProperty(qzattr::kInterline, 10);
  (void)text->SetProperty(qzattr::kLeftIndent, 0);
  (void)text->SetProperty(qzattr::kFirstIndent, 0);
  (void)text->SetProperty(qzattr::kRightIndent, 0);
  (void)text->SetProperty(qzattr::kAlignment, 0);
  (void)text->SetTabs(QZWriteTabs());
}

// Turns style and width into the engine's border code. It runs when \brdrw is read, so the style
// word must come first. Example: a width of 15 gives code 0 with style 0 but 3 with style 3;
// styles 6 to 9 are used as codes directly. Codes outside 0 to 11 become 0.
void QZWriteImportRTF::SetBorderWidth() {
  using namespace qzwrtfin;
  const int32_t w = doc_.borderWidth;
  int32_t code = doc_.borderStyle;
  if (doc_.borderStyle == 0) {
    code = w >= 1 && w <= 5 ? 10 : w <= 10 ? 11 : w <= 20 ? 0 : w <= 40 ? 1 : 2;
  } else if (doc_.borderStyle == 3) {
    code = w >= 1 && w <= 20 ? 3 : w <= 40 ? 4 : 5;
  }
  if (code < 0 || code > 11) code = 0;
  (void)Text()->SetProperty(qzattr::kBorderStyle, code);
}

void QZWriteImportRTF::ApplyDocumentWord(int32_t property) {
  using namespace qzwrtfin;
  // Has to come before the test for pasting, because ReadPicture needs the format in pasted text
  // too.
  if (property >= pPng && property <= pWmf) {
    pictureKind_ = doc_.formats[property - pPng];
    return;
  }
  // Picture measures stay in the state until ReadPicture uses them.
  if (property >= pScaleX && property <= pGoalWidth) return;
  // Pasted text must not change the paper, margins and other settings of the document it goes
  // into.
  if (paste_) return;
  QZWriteDocParams& params = document_->Params();
  int32_t* margins = params.margins_;
  using M = QZWriteDocParams;
  switch (property) {
    case pBorderWidth: SetBorderWidth(); break;
    case pBorderSpacing: (void)Text()->SetProperty(qzattr::kBorderSpacing, Px(doc_.borderSpacing)); break;
    case pBorderColor:
      // A number outside the table gives the default, black.
      (void)Text()->SetProperty(qzattr::kBorderColor,
                                doc_.borderColor > 0 && doc_.borderColor < colorCount_ ? Color(doc_.borderColor) : 0);
      break;
    case pPaperWidth: params.SetPaper(Px(doc_.paperWidth), params.GetPaperHeight()); break;
    case pPaperHeight: params.SetPaper(params.GetPaperWidth(), Px(doc_.paperHeight)); break;
    case pMarginLeft: params.leftMargin_ = Px(doc_.leftMargin); break;
    case pMarginRight: params.rightMargin_ = Px(doc_.rightMargin); break;
    // The header ends where the text begins, so its lower edge moves with the margin. Its upper
    // edge is pulled up if it would lie below that, but not under 0: with a header top of 50 and a
    // new margin of 36 it becomes 36.
    case pMarginTop: {
      const int32_t top = Px(doc_.topMargin);
      margins[M::kTop] = margins[M::kFirstTop] = top;
      margins[M::kHeaderBottom] = margins[M::kFirstHeaderBottom] = top;
      for (int32_t m : {M::kHeaderTop, M::kFirstHeaderTop})
        if (margins[m] > top) margins[m] = top < 0 ? 0 : top;
      break;
    }
    // Gives the footer the whole margin, replacing any earlier footer position; \footery therefore
    // has to follow \margb to take effect.
    case pMarginBottom: {
      const int32_t bottom = Px(doc_.bottomMargin);
      margins[M::kBottom] = margins[M::kFirstBottom] = bottom;
      margins[M::kFooterTop] = margins[M::kFirstFooterTop] = bottom;
      margins[M::kFooterBottom] = margins[M::kFirstFooterBottom] = 0;
      break;
    }
    case pHeaderY: {
      const int32_t top = Px(doc_.headerY);
      // Accepted only above the text. The comparison uses the margin known so far, so \margt
      // should already have been read.
      if (top < margins[M::kTop]) margins[M::kHeaderTop] = margins[M::kFirstHeaderTop] = top;
      break;
    }
    case pFooterY: {
      const int32_t top = Px(doc_.footerY);
      if (top <= margins[M::kBottom]) {
        margins[M::kFooterTop] = margins[M::kFirstFooterTop] = top;
        margins[M::kFooterBottom] = margins[M::kFirstFooterBottom] = 0;
      }
      break;
    }
    case pGutter: params.binding_ = Px(doc_.gutter); break;
    case pDefaultTab: params.defaultTab_ = Px(doc_.defaultTab); break;
    case pColumns: params.columns_ = int16_t(doc_.columns < 1 ? 1 : doc_.columns); break;
    case pColumnSpacing: params.columnSpacing_ = Px(doc_.columnSpacing); break;
    case pLineBetween: params.columnSeparator_ = doc_.lineBetween; break;
    case pFirstPage: params.firstPageNumber_ = doc_.firstPage; break;
    case pLanguage: params.language_ = int16_t(doc_.language); break;
    // Easily mixed up with the next case: \facingp sets differentLeftRight_, while facingPages_
    // comes from \margmirror.
    case pFacing: params.differentLeftRight_ = doc_.facing; break;
    case pMirror: params.facingPages_ = doc_.mirror; break;
    case pTitlePage: params.differentFirst_ = doc_.titlePage; break;
    case pWidowControl: params.widowControl_ = doc_.widowControl; break;
    case pViewKind:
      // Other view kinds leave the view mode as it is.
      if (doc_.viewKind == 1) params.viewMode_ = 0;
      if (doc_.viewKind == 4) params.viewMode_ = 1;
      break;
    default: break;  // the character set and the landscape flag are only kept
  }
}

int16_t QZWriteImportRTF::ChangeDestination(int32_t index) {
  using namespace qzwrtfin;
  // Nothing inside a skipped group may open another destination; just the closing brace ends the
  // skipping.
  if (destination_ == kRtfSkipped) return 0;
  using D = QZWriteDocument;
  int32_t text = -1;
  switch (index) {
    case dPicture: destination_ = kRtfPicture; return 0;
    case dFontTable: destination_ = kRtfFontTable; fontName_.clear(); return 0;
    // Entry 0 is the automatic colour and stays black, so the first colour read becomes number 1.
    case dColorTable: destination_ = kRtfColorTable; colorCount_ = 1; return 0;
    case dSkip: destination_ = kRtfSkipped; return 0;
    // The right-hand footer and header share the text of the general ones, so if a document gives
    // both, both go into the same text.
    case dFooter: case dFooterR: text = D::kFooter; break;
    case dHeader: case dHeaderR: text = D::kHeader; break;
    case dFooterL: text = D::kLeftFooter; break;
    case dFooterF: text = D::kFirstFooter; break;
    case dHeaderL: text = D::kLeftHeader; break;
    case dHeaderF: text = D::kFirstHeader; break;
    case dBorderLeft: (void)Text()->SetProperty(qzattr::kLeftBorder, 1); return 0;
    case dBorderRight: (void)Text()->SetProperty(qzattr::kRightBorder, 1); return 0;
    case dBorderBottom: (void)Text()->SetProperty(qzattr::kBottomBorder, 1); return 0;
    case dBorderTop: (void)Text()->SetProperty(qzattr::kTopBorder, 1); return 0;
    default: return kBadRow;
  }
  // Headers and footers in pasted text are dropped with their whole group, so the document's own
  // ones stay untouched.
  if (paste_) {
    destination_ = kRtfSkipped;
  } else {
    document_->SetActiveText(document_->GetHeaderFooter(text));
    destination_ = kRtfHeaderFooter;
  }
  return 0;
}

int16_t QZWriteImportRTF::Special(int32_t index) {
  using namespace qzwrtfin;
  // \bin counts even in a skipped group: its raw bytes may contain braces, which would otherwise
  // be taken for group ends. The digits after a skipped \' arrive as ordinary characters and are
  // dropped.
  if (destination_ == kRtfSkipped && index != sBin) return 0;
  QZWriteEngine* text = Text();
  switch (index) {
    case sBin:
      // No more bytes than the stream has left.
      binaryCount_ = lastNumber_;
      if (binaryCount_ > stream_->GetSize() - stream_->GetPosition())
        binaryCount_ = stream_->GetSize() - stream_->GetPosition();
      if (binaryCount_ > 0) mode_ = kRtfBinary;
      return 0;
    case sHex: mode_ = kRtfHex; hexHigh_ = 0; return 0;
    case sIgnorable:
      // Not within a picture: an unknown word there would otherwise turn the destination to
      // skipped and the picture data after it in the same group would be lost.
      if (destination_ != kRtfPicture) ignorable_ = 1;
      return 0;
    case sPage:
    case sColumn:
      if (destination_ == kRtfText || destination_ == kRtfHeaderFooter)
        (void)text->InsertBreak(index == sPage ? qzobj::kPageBreak : qzobj::kColumnBreak), CollapseToEnd(text);
      return 0;
    case sSoftHyphen:
      if (destination_ == kRtfText || destination_ == kRtfHeaderFooter) (void)text->InsertSoftHyphen(), CollapseToEnd(text);
      return 0;
    // The extra bit makes the value larger than 255, so InsertCharacter skips the conversion and
    // inserts 0xA0 itself, whichever character set is in use.
    case sNoBreakSpace: return CharacterStep(0xA0 | 0x10000);
    default: return kBadRow;
  }
}

// Started by the first data byte of a picture group; by then the words for format, size and scale
// have been stored. It reads all the hex data at once and inserts the picture into the current
// text as a record.
int16_t QZWriteImportRTF::ReadPicture() {
  using namespace qzwrtfin;
  // Puts back the byte that led here, as it is the first half of the first hex pair.
  stream_->Skip(-1);
  auto holder = std::make_unique<VPictureHolder>(nullptr);
  const int32_t kind = pictureKind_;
  const int16_t read = holder->ReadHex(stream_, '}', kind);
  if (read == 0) stream_->Skip(-1);  // the brace closes the group
  destination_ = kRtfText;
  // After a stream error 0 is enough, since Parse leaves its loop by itself; otherwise the data
  // were no valid hex.
  if (read != 0) return stream_->GetError() != 0 ? int16_t(0) : kBadHex;
  // Tested only after reading, so that the data of a dropped picture are consumed as well and do
  // not turn up as text.
  if (kind != 107 && kind != 103 && kind != 1) return 0;  // EMF and the unnamed are dropped
  if (!holder->Convert()) return 0;
  // The shown size: the goal scaled, or the picture's own size when the
  // group gives none.
  int32_t width = -1, height = -1;
  // The product is formed in 64 bits, as goal times scale may exceed 32. A goal of 2880 at 50
  // percent gives 1440 twips, which then become pixels. Both values must be above 0.
  if (doc_.goalWidth > 0 && doc_.scaleX > 0) width = Px(int32_t(int64_t(doc_.goalWidth) * doc_.scaleX / 100));
  if (doc_.goalHeight > 0 && doc_.scaleY > 0) height = Px(int32_t(int64_t(doc_.goalHeight) * doc_.scaleY / 100));
  Handle record = nullptr;
  if (!MakeInlinePictureRecord(holder->GetPicture(), &record, width, height, -1, -1)) return 0;
  // The bytes may be used only while the handle is locked; this method also disposes of the record
  // once the text has been inserted.
  const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(record));
  QZWriteEngine* text = Text();
  (void)text->InsertText(bytes, gMemoryMgr->GetHandleSize(record), 1);
  gMemoryMgr->UnlockHandle(record);
  gMemoryMgr->DisposeHandle(record);
  CollapseToEnd(text);
  return 0;
}
