// The Basic credentials a request carries, as the web process keeps them:
// at most 30 characters each, and nothing written past the fields that
// keep them however long the header's texts are.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/web/formpages/form_pages_fixture.h"
#include "web/server/url_dispatch.h"

namespace {

class WebCredentialsTest : public FormPagesTest {};

TEST_F(WebCredentialsTest, LongCredentialsAreCutAndWriteNothingBesideTheirFields) {
  // 150 letters "a", a colon and "pw".
  const std::string request =
      "GET / HTTP/1.0\r\nAuthorization: Basic "
      "YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFh"
      "YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhOnB3"
      "\r\n\r\n";
  MemStreamDispose(&fields_->request.Received);
  MemStreamOpen(&fields_->request.Received, 0, 0);
  MemStreamWrite(&fields_->request.Received, request.data(), int32_t(request.size()));
  std::memset(fields_->InCharTable, 0x5A, sizeof fields_->InCharTable);
  fields_->AuthState = 7;
  StatisticsAllowed();
  EXPECT_EQ(fields_->AuthState, 7);
  for (uint8_t byte : fields_->InCharTable) ASSERT_EQ(byte, 0x5A);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(fields_->WebUserName + 1), fields_->WebUserName[0]),
            std::string(30, 'a'));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(fields_->WebPassword + 1), fields_->WebPassword[0]), "pw");
  MemStreamDispose(&fields_->request.Received);
}

}  // namespace
