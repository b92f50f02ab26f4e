// The digest of the bytes a chip was sent: FIPS 180-4's examples, and lengths around a block.
#include "journal/Sha256.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tarkon::journal {
namespace {

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(Sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex(Bytes("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex(Bytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  const std::vector<uint8_t> million(1000000, 'a');
  EXPECT_EQ(Sha256Hex(million), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  // Added in pieces, the same as at once.
  Sha256 pieces;
  pieces.Add({million.data(), 63});
  pieces.Add({million.data(), 1});
  pieces.Add({million.data(), 999936});
  EXPECT_EQ(pieces.HexDigest(), Sha256Hex(million));
}

}  // namespace
}  // namespace tarkon::journal
