#include <cmath>
#include <cstring>
#include <string>

#include "../../network/ssl/ssl_fixture.h"
#include "commands/dispatch/command_parameters.h"
#include "commands/ssl/ssl_commands.h"
#include "foundation/text/error_reporting.h"
#include "language/values/array_value.h"
#include "language/variables/language_state.h"
#include "platform/mem/handles.h"

namespace {

constexpr int16_t kGenerate = 688, kEncrypt = 689, kDecrypt = 690, kRequest = 691;

// Parameters of one command: BLOBs by their bytes, a key length, arrays.
class Params {
 public:
  ~Params() {
    for (TaggedValue& v : values_) ClearValue(&v);
  }
  Params& Blob(const std::string& bytes) {
    TaggedValue& v = Next();
    v.tag = kTagBlob;
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    SetValueDataSize(&v, uint32_t(bytes.size()));
    SetValueDataHandle(&v, h);
    return *this;
  }
  Params& Long(int32_t n) {
    TaggedValue& v = Next();
    v.tag = kTagLongint;
    SetValueLongint(&v, n);
    return *this;
  }
  Params& Arrays(std::initializer_list<int32_t> codes, std::initializer_list<const char*> texts) {
    TaggedValue& c = Next();
    DeclareArray(&c, kTagLongint, int32_t(codes.size()), true, 0);
    int32_t i = 1;
    for (int32_t code : codes) reinterpret_cast<int32_t*>(*ValueArrayElements(&c))[i++] = code;
    TaggedValue& t = Next();
    DeclareArray(&t, kTagText, 0, true, 0);
    for (const char* text : texts) {
      Str255 p;
      p[0] = uint8_t(std::strlen(text));
      std::memcpy(p + 1, text, p[0]);
      ValueArrayAppendText(&t, p);
    }
    return *this;
  }
  std::string BlobAt(int16_t index) {
    Handle h = CommandParamBlobValue(Frame(0), index);
    return h ? std::string(reinterpret_cast<char*>(*h), size_t(HandleByteSize(h))) : std::string();
  }
  // The parameters as a command's frame, as the dispatcher hands them over.
  CommandFrame* Frame(int16_t command) {
    for (int16_t i = 0; i < count_; ++i) pointers_[i] = &values_[i];
    frame_ = CommandFrame{};
    frame_.number = command;
    frame_.parameters = reinterpret_cast<void**>(pointers_);
    frame_.count = count_;
    return &frame_;
  }
  // The parameters as a block without a frame, as a component hands them to
  // the SSL service object.
  CommandParameterBlock* Block() {
    for (int16_t i = 0; i < count_; ++i) pointers_[i] = &values_[i];
    block_ = {count_, pointers_};
    return &block_;
  }

 private:
  TaggedValue& Next() { return values_[count_++]; }
  TaggedValue values_[4] = {};
  TaggedValue* pointers_[4] = {};
  int16_t count_ = 0;
  CommandFrame frame_{};
  CommandParameterBlock block_{};
};

class SslCommandTest : public SslTest {
 protected:
  // Runs a command; answers the OK value it left and whether it raised.
  int16_t Run(int16_t command, Params& params) {
    LastRuntimeError = 0;
    EXPECT_TRUE(RunSslCommand(params.Frame(command)));
    raised_ = LastRuntimeError == kSslCommandErrorCode;
    return CurrentLanguageState()->okValue;
  }
  void MakeKeys(std::string* privateKey, std::string* publicKey, int32_t bits = 1024) {
    Params p;
    p.Blob("").Blob("").Long(bits);
    ASSERT_EQ(Run(kGenerate, p), 1);
    *privateKey = p.BlobAt(1);
    *publicKey = p.BlobAt(2);
  }
  bool raised_ = false;
};

TEST_F(SslCommandTest, KeyPairOfTheDefaultLengthWhenNoneIsGiven) {
  Params p;
  p.Blob("").Blob("").Long(0);
  EXPECT_EQ(Run(kGenerate, p), 1);
  EXPECT_FALSE(raised_);
  EXPECT_EQ(p.BlobAt(1).rfind("-----BEGIN PRIVATE KEY-----", 0), 0u);
  EXPECT_EQ(p.BlobAt(2).rfind("-----BEGIN PUBLIC KEY-----", 0), 0u);
  SslRsaKey* key = service_->KeyFromPublicBlob(p.Block(), 2);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->Bytes() * 8, kSslDefaultKeyBits);
  service_->DestroyRsaKey(key);
}

TEST_F(SslCommandTest, AFailedKeyGenerationIsNotReportedAsSuccess) {
  Params p;
  p.Blob("").Blob("").Long(100);  // shorter than any key the library makes
  EXPECT_EQ(Run(kGenerate, p), 0);
  EXPECT_TRUE(raised_);
}

TEST_F(SslCommandTest, EncryptsAndDecryptsWithOneOrTwoKeys) {
  std::string privateA, publicA, privateB, publicB;
  MakeKeys(&privateA, &publicA);
  MakeKeys(&privateB, &publicB);
  const std::string texts[] = {"", "short", std::string(1000, 'x')};
  for (const std::string& plain : texts) {
    Params once;
    once.Blob(plain).Blob(privateA);
    ASSERT_EQ(Run(kEncrypt, once), 1) << plain.size();
    const std::string sealed = once.BlobAt(1);
    EXPECT_EQ(sealed.substr(0, 3), std::string("\x01\x02\x00", 3));
    Params open;
    open.Blob(sealed).Blob(publicA);
    ASSERT_EQ(Run(kDecrypt, open), 1);
    EXPECT_EQ(open.BlobAt(1), plain);

    Params twice;
    twice.Blob(plain).Blob(privateA).Blob(publicB);
    ASSERT_EQ(Run(kEncrypt, twice), 1);
    Params openTwice;
    openTwice.Blob(twice.BlobAt(1)).Blob(publicA).Blob(privateB);
    ASSERT_EQ(Run(kDecrypt, openTwice), 1);
    EXPECT_EQ(openTwice.BlobAt(1), plain);
  }
}

TEST_F(SslCommandTest, DecryptSkipsAFourByteHeaderWhenItsSecondByteIsOne) {
  std::string privateKey, publicKey;
  MakeKeys(&privateKey, &publicKey);
  Params sealed;
  sealed.Blob("secret").Blob(privateKey);
  ASSERT_EQ(Run(kEncrypt, sealed), 1);
  std::string longHeader = sealed.BlobAt(1);
  longHeader.replace(0, 3, std::string("\x01\x01\x00\x00", 4));
  Params open;
  open.Blob(longHeader).Blob(publicKey);
  EXPECT_EQ(Run(kDecrypt, open), 1);
  EXPECT_EQ(open.BlobAt(1), "secret");
}

TEST_F(SslCommandTest, BadInputFailsWithTheCommandErrorAndKeepsTheData) {
  std::string privateKey, publicKey, otherPrivate, otherPublic;
  MakeKeys(&privateKey, &publicKey);
  MakeKeys(&otherPrivate, &otherPublic);
  Params sealed;
  sealed.Blob("secret").Blob(privateKey);
  ASSERT_EQ(Run(kEncrypt, sealed), 1);
  const std::string good = sealed.BlobAt(1);
  struct Case {
    const char* name;
    std::string data, key;
  } cases[] = {
      {"wrong key", good, otherPublic},
      {"cut short", good.substr(0, good.size() - 1), publicKey},
      {"header only", good.substr(0, 3), publicKey},
      {"too short for a header", "\x01", publicKey},
      {"key is not a key", good, "-----BEGIN PUBLIC KEY-----\nAAAA\n"},
  };
  for (const Case& c : cases) {
    Params open;
    open.Blob(c.data).Blob(c.key);
    EXPECT_EQ(Run(kDecrypt, open), 0) << c.name;
    EXPECT_TRUE(raised_) << c.name;
    EXPECT_EQ(open.BlobAt(1), c.data) << c.name;
  }
  Params publicAsPrivate;
  publicAsPrivate.Blob("data").Blob(publicKey);
  EXPECT_EQ(Run(kEncrypt, publicAsPrivate), 0);
}

TEST_F(SslCommandTest, CertificateRequestFromFieldsSignedWithTheKey) {
  std::string privateKey, publicKey;
  MakeKeys(&privateKey, &publicKey);
  Params p;
  p.Blob(privateKey).Blob("").Arrays({kSslFieldCountry, kSslFieldCommonName, kSslFieldUnit},
                                     {"CH", "db.example.org", ""});
  EXPECT_EQ(Run(kRequest, p), 1);
  EXPECT_EQ(p.BlobAt(2).rfind("-----BEGIN CERTIFICATE REQUEST-----", 0), 0u);

  Params unknownField;
  unknownField.Blob(privateKey).Blob("").Arrays({99}, {"x"});
  EXPECT_EQ(Run(kRequest, unknownField), 0);
  EXPECT_TRUE(raised_);
  Params noKey;
  noKey.Blob(publicKey).Blob("").Arrays({kSslFieldCommonName}, {"x"});
  EXPECT_EQ(Run(kRequest, noKey), 0);
}

// Components reach the commands through the service object's entries 11 to
// 14 with a block of values: the same commands run.
TEST_F(SslCommandTest, TheServiceObjectsCommandEntriesRunTheCommands) {
  Params keys;
  keys.Blob("").Blob("").Long(1024);
  LastRuntimeError = 0;
  service_->GenerateKeyPairCommand(keys.Block());
  ASSERT_EQ(CurrentLanguageState()->okValue, 1);
  Params sealed;
  sealed.Blob("through the entries").Blob(keys.BlobAt(1));
  service_->EncryptBlobCommand(sealed.Block());
  ASSERT_EQ(CurrentLanguageState()->okValue, 1);
  Params open;
  open.Blob(sealed.BlobAt(1)).Blob(keys.BlobAt(2));
  EXPECT_EQ(Run(kDecrypt, open), 1);
  EXPECT_EQ(open.BlobAt(1), "through the entries");
  Params bad;
  bad.Blob("x").Blob("not a key");
  service_->DecryptBlobCommand(bad.Block());
  EXPECT_EQ(CurrentLanguageState()->okValue, 0);
  EXPECT_EQ(LastRuntimeError, kSslCommandErrorCode);
  EXPECT_EQ(bad.BlobAt(1), "x");
}

// Entries 28 to 31 read with the command library's parameter reader.
class SslParameterReaderTest : public SslTest {};

TEST_F(SslParameterReaderTest, TheServiceObjectReadsParametersWithTheCommandReader) {
  Handle h = AllocHandle(12);
  EXPECT_EQ(service_->HandleByteSize(h), 12);
  EXPECT_EQ(service_->HandleByteSize(nullptr), 0);

  TaggedValue blob{}, number{}, text{};
  blob.tag = kTagBlob;
  number.tag = kTagLongint;
  SetValueLongint(&number, 4096);
  text.tag = kTagUndefined;
  TaggedValue* values[] = {&blob, &number, &text};
  CommandParameterBlock params{3, values};
  EXPECT_EQ(service_->ParameterCount(&params), 3);
  EXPECT_EQ(service_->NumericParameter(&params, 2), 4096);
  EXPECT_EQ(service_->NumericParameter(&params, 4), 0) << "absent";
  EXPECT_EQ(service_->BlobParameter(&params, 1), nullptr);
  EXPECT_TRUE(service_->StoreBlobParameter(&params, 3, h));
  EXPECT_EQ(service_->BlobParameter(&params, 3), h);
  EXPECT_EQ(ValueDataSize(&text), 12u);
  EXPECT_FALSE(service_->StoreBlobParameter(&params, 0, h));
  ClearValue(&text);

  // Numbers: a real is truncated toward zero; out of range, not a number or
  // another kind reads as 0.
  struct Case {
    uint8_t tag;
    double real;
    int32_t expected;
  } cases[] = {
      {kTagReal, 1023.9, 1023},      {kTagReal, -7.5, -7},       {kTagReal, 3e10, 0},
      {kTagReal, std::nan(""), 0},   {kTagInteger, 12, 12},      {kTagTime, 3600, 3600},
      {kTagBoolean, 1, 0},
  };
  for (const Case& c : cases) {
    TaggedValue v{};
    v.tag = c.tag;
    if (c.tag == kTagReal) SetValueReal(&v, c.real);
    else if (c.tag == kTagInteger) SetValueInteger(&v, int16_t(c.real));
    else if (c.tag == kTagTime) SetValueLongint(&v, int32_t(c.real));
    TaggedValue* one[] = {&v};
    CommandParameterBlock block{1, one};
    EXPECT_EQ(service_->NumericParameter(&block, 1), c.expected) << int(c.tag) << " " << c.real;
  }
}

TEST(SslCommandWithoutLibrary, RaisesTheCommandError) {
  ASSERT_EQ(SslService(), nullptr);
  CommandFrame frame{};
  frame.number = kEncrypt;
  LastRuntimeError = 0;
  CurrentLanguageState()->okValue = 1;
  EXPECT_TRUE(RunSslCommand(&frame));
  EXPECT_EQ(LastRuntimeError, kSslCommandErrorCode);
  EXPECT_EQ(CurrentLanguageState()->okValue, 0);
  frame.number = 687;
  EXPECT_FALSE(RunSslCommand(&frame)) << "not an SSL command";
}

}  // namespace
