// The RLECI entry as the tools load it: by name along LIBPATH, then called with the block,
// the return code and the flag.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "eci/client.h"
#include "formats/eci_block.h"
#include "os/library_path.h"

namespace {

using B = formats::EciParameterBlock;
using Entry = std::int16_t (*)(char*, std::int16_t*, char*);

TEST(RleciEntry, RefusedCallsComeBackWithTheirCodeAndTheFlagReset) {
  ::setenv("RECLENS_ECI_SOCKET", "/nonexistent/reclens/eci.sock", 1);
  std::string error;
  const auto library = os::Library::load("RLECI", RECLENS_BINARY_DIR "/libpath", error);
  ASSERT_NE(library, nullptr) << error;
  const auto entry = reinterpret_cast<Entry>(library->symbol("RLECI"));
  ASSERT_NE(entry, nullptr);

  std::string commarea(100, ' ');
  struct Case {
    const char* what;
    int callType, extendMode, claimedLength;
    std::int16_t returnCode;
  };
  const Case cases[] = {
      {"no server answers", 0, 1, 100, formats::EciReturn::kNoServer},
      // The handle names a 100-byte area: nothing past it is sent or written.
      {"COMMAREA longer than the area", 0, 1, 101, formats::EciReturn::kInvalidDataLength},
      {"negative COMMAREA length", 0, 1, -1, formats::EciReturn::kInvalidDataLength},
      {"unknown call type", 1, 1, 100, formats::EciReturn::kInvalidCallType},
      {"unknown extend mode", 0, 7, 100, formats::EciReturn::kInvalidExtendMode},
  };
  for (const Case& c : cases) {
    std::string block(B::kLength, '\0');
    const bytes::Area a(block);
    ASSERT_TRUE(eci::setCommarea(block, commarea));
    a.setNumber(B::kCallType, c.callType);
    a.setNumber(B::kExtendMode, c.extendMode);
    a.setNumber(B::kCommareaLength, c.claimedLength);
    a.setText(B::kProgramName, "RLFDRV");
    std::int16_t returnCode = 99;
    char flag = '1';
    EXPECT_EQ(entry(block.data(), &returnCode, &flag), c.returnCode) << c.what;
    EXPECT_EQ(returnCode, c.returnCode) << c.what;
    EXPECT_EQ(flag, '0') << c.what;
    EXPECT_EQ(a.trimmed(B::kProgramName), "RLFDRV") << c.what;
  }
  // A handle this process never handed out resolves to nothing.
  std::string block(B::kLength, '\0');
  const bytes::Area a(block);
  a.setNumber(B::kCommareaSelector, 4242);
  a.setNumber(B::kCommareaLength, 10);
  std::int16_t returnCode = 0;
  char flag = '1';
  EXPECT_EQ(entry(block.data(), &returnCode, &flag), formats::EciReturn::kInvalidDataLength);
  ::unsetenv("RECLENS_ECI_SOCKET");
}

}  // namespace
