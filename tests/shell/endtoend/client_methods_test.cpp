// Project methods of a qzdb database started by a client of the running
// QZServer (the start request of a method in a process of its own): the
// transaction state the language sees, and text import and export through
// documents of the database folder.
#include <gtest/gtest.h>

#include "tests/shell/endtoend/served_database.h"

namespace {

class ClientMethodsTest : public ServedDatabaseTest {};

TEST_F(ClientMethodsTest, InTransactionFollowsStartAndValidate) {
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("shop.qzdb")));
  // The description's user, with the password it gave and no other.
  std::unique_ptr<RawClient> refused = OpenClientSession(clientPort_);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(ReplyStatus(Ask(*refused, RQ_LOGIN, LoginBody("Ada", "wrong"))), kLoginWrongPassword);
  refused.reset();
  std::unique_ptr<RawClient> client = LoggedInClient("Ada", "secret");
  ASSERT_NE(client, nullptr);
  EXPECT_GT(StartMethod(*client, "TransactionCheck"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("transaction.txt")), "before=false during=true after=false") << program_.output();
  client.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

TEST_F(ClientMethodsTest, ExportTextThenImportTextThroughDocuments) {
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("shop.qzdb")));
  std::unique_ptr<RawClient> client = LoggedInClient("Designer", "boss");
  ASSERT_NE(client, nullptr);
  // The table has no form: every field goes, tab between fields, CR LF
  // after each record, in the order asked.
  EXPECT_GT(StartMethod(*client, "ExportCustomers"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("customers.txt")), "1\tAda Lovelace\tLondon\r\n2\tBlaise Pascal\tParis\r\n")
      << program_.output();

  // Imported records join the two; a last line without its CR LF counts.
  sandbox_.WriteFile("db/incoming.txt", "4\tGrace Hopper\tNew York\r\n3\tAlan Turing\tWilmslow");
  EXPECT_GT(StartMethod(*client, "ImportCustomers"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("after.txt")),
            "1\tAda Lovelace\tLondon\r\n2\tBlaise Pascal\tParis\r\n3\tAlan Turing\tWilmslow\r\n"
            "4\tGrace Hopper\tNew York\r\n")
      << program_.output();
  client.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
