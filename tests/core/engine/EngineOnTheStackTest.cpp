// The engine keeps its job, with the 2 MB image, on the heap: an Engine is a small object that
// a front end or a test may put on any stack, several at once.
#include <gtest/gtest.h>

#include "core/engine/Engine.h"
#include "support/FakeLink.h"
#include "support/RecordingPresenter.h"

namespace tarkon {
namespace {

using testing::FakeLink;
using testing::RecordingPresenter;

TEST(EngineOnTheStack, IsSmallAndEachHasItsOwnImage) {
  static_assert(sizeof(Engine) < 4096, "the job and its image belong on the heap");
  FakeLink link;
  RecordingPresenter presenter;
  Engine first(link, presenter, presenter);
  Engine second(link, presenter, presenter);
  first.job().MainImage[kMainImageSize - 1] = 0x5A;
  EXPECT_EQ(second.job().MainImage[kMainImageSize - 1], 0x00);
  EXPECT_EQ(first.job().MainImage.size(), kMainImageSize);
}

}  // namespace
}  // namespace tarkon
