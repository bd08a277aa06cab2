/*
 * Pins down how credentials are put together and how they are compared. The CredentialsTest cases
 * work on a file named after the process and on two environment variables. Both variables are
 * unset before and after each case, so that neither the caller's shell nor an earlier case decides
 * a result.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "eci/settings.h"

namespace {

namespace fs = std::filesystem;

class CredentialsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("RECLENS_ECI_USERID");
    ::unsetenv("RECLENS_ECI_PASSWORD");
    file_ = fs::temp_directory_path() / ("reclens-eci-settings-" + std::to_string(::getpid()));
  }
  void TearDown() override {
    ::unsetenv("RECLENS_ECI_USERID");
    ::unsetenv("RECLENS_ECI_PASSWORD");
    fs::remove(file_);
  }
  void writeFile(const std::string& text, mode_t mode) {
    // The stream is a temporary, closed at the end of this statement, so the text is written out
    // before loadCredentials opens the file.
    std::ofstream(file_) << text;
    ::chmod(file_.c_str(), mode);
  }
  fs::path file_;
};

TEST_F(CredentialsTest, ShippedValueServesBothUnlessSet) {
  std::string error;
  auto c = eci::loadCredentials(file_, error);  // no such file
  ASSERT_TRUE(c);
  EXPECT_EQ(c->userId, eci::kShippedCredential);
  EXPECT_EQ(c->password, eci::kShippedCredential);

  writeFile("userid=TESTER\n", 0600);
  c = eci::loadCredentials(file_, error);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->userId, "TESTER");
  EXPECT_EQ(c->password, "TESTER");  // one value serves for both

  // The lines end in CR LF, and the CR must not become part of TESTER.
  writeFile("userid=TESTER\r\npassword=S3CRET\r\n", 0600);
  ::setenv("RECLENS_ECI_PASSWORD", "FROMENV", 1);
  c = eci::loadCredentials(file_, error);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->userId, "TESTER");
  EXPECT_EQ(c->password, "FROMENV");  // the environment wins
}

TEST_F(CredentialsTest, FileOthersCanReadIsRefusedWithoutShowingIt) {
  writeFile("userid=TESTER\npassword=S3CRET\n", 0644);
  std::string error;
  EXPECT_FALSE(eci::loadCredentials(file_, error));
  EXPECT_NE(error.find(file_.string()), std::string::npos);
  EXPECT_EQ(error.find("S3CRET"), std::string::npos);
}

TEST(Credentials, ComparedAsEightBlankPaddedCharacters) {
  const eci::Credentials c{"TESTER", "S3CRET"};
  EXPECT_TRUE(c.accepts("TESTER  ", "S3CRET  "));
  // One character more than the password: a match of the first six is not enough.
  EXPECT_FALSE(c.accepts("TESTER  ", "S3CRET2 "));
  EXPECT_FALSE(c.accepts("tester  ", "S3CRET  "));
  EXPECT_FALSE(c.accepts("TESTER  ", "        "));
}

}  // namespace
