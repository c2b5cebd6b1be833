// The presenter drawing off-screen on both paths (Mesa's software Vulkan for
// the GPU, SDL's software renderer for the renderer path), held against the
// shader's formula computed on the processor: exact inside the picture's
// pixels, near at the seams between them, black around the picture.
#include "port/presenter.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "port/window_logic.h"
#include "tests/window/sharp_reference.h"

namespace port {
namespace {

class PresenterTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError(); }
  void TearDown() override { SDL_Quit(); }
};

struct Case {
  int out_w, out_h, picture_w;
  Shape shape;
  Scaling scaling;
};

// every path and case against the reference: the GPU to one level at the
// seams, the renderer between the colours around each seam pixel
void Check(const Case& c, bool gpu) {
  const std::vector<uint32_t> picture = NoisePicture(c.picture_w, kbx2recomp::kPictureRows, uint32_t(c.out_w * 31 + c.out_h));
  const SDL_FRect rect = FitPicture(c.out_w, c.out_h, c.picture_w, kbx2recomp::kPictureRows, c.shape, c.scaling);
  std::vector<uint32_t> output;
  std::string message;
  ASSERT_TRUE(Presenter::Render(picture.data(), c.picture_w, kbx2recomp::kPictureRows, c.out_w, c.out_h, rect, c.scaling,
                                output, message, gpu))
      << message;
  ASSERT_EQ(output.size(), size_t(c.out_w) * c.out_h);
  const Reference reference =
      SharpReference(picture.data(), c.picture_w, kbx2recomp::kPictureRows, c.out_w, c.out_h, rect, c.scaling);
  EXPECT_EQ(CompareWithReference(reference, output, gpu ? 0 : 1, gpu ? 1 : 2, !gpu), "")
      << (gpu ? "gpu " : "renderer ") << c.out_w << "x" << c.out_h << " shape " << int(c.shape) << " scaling "
      << int(c.scaling);
}

const Case kCases[] = {
    {896, 672, 384, Shape::kFourThree, Scaling::kSharp},    // whole: three times
    {1920, 1080, 384, Shape::kFourThree, Scaling::kSharp},  // fractional: 4.82
    {1920, 1080, 384, Shape::kFourThree, Scaling::kWhole},  // four times, bordered
    {1280, 720, 512, Shape::kSquare, Scaling::kSharp},      // widescreen, 3.2
    {1280, 720, 384, Shape::kFill, Scaling::kSmooth},       // plain bilinear
    {640, 480, 384, Shape::kFourThree, Scaling::kSmooth},
    {300, 200, 384, Shape::kFourThree, Scaling::kWhole},  // smaller than the picture
};

TEST_F(PresenterTest, GpuPathMatchesTheReference) {
  for (const Case& c : kCases) Check(c, true);
}

// SDL's software renderer shrinks with samples of its own: only enlarged
// pictures are held against the shader's formula
TEST_F(PresenterTest, RendererPathMatchesTheReference) {
  for (const Case& c : kCases) {
    if (c.out_h >= kbx2recomp::kPictureRows) Check(c, false);
  }
}

TEST_F(PresenterTest, RenderRefusesAnEmptyOutput) {
  const std::vector<uint32_t> picture(384 * 224);
  std::vector<uint32_t> output;
  std::string message;
  for (bool gpu : {true, false}) {
    EXPECT_FALSE(Presenter::Render(picture.data(), 384, 224, 0, 0, SDL_FRect{}, Scaling::kSharp, output, message, gpu));
    EXPECT_FALSE(message.empty());
  }
}

// the picture texture and its buffer follow the picture's size; sizes no
// texture can have are refused before anything is made
TEST_F(PresenterTest, UploadFollowsThePictureSize) {
  Presenter presenter;
  presenter.device = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV | SDL_GPU_SHADERFORMAT_MSL, false, nullptr);
  ASSERT_NE(presenter.device, nullptr) << SDL_GetError();
  const std::vector<uint32_t> picture(512 * 224, 0x00FF00);
  SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(presenter.device);
  ASSERT_NE(commands, nullptr);
  EXPECT_FALSE(presenter.Upload(commands, picture.data(), 0, 224));
  EXPECT_FALSE(presenter.Upload(commands, picture.data(), 1 << 16, 1 << 15));
  EXPECT_EQ(presenter.texture, nullptr);
  EXPECT_EQ(presenter.texture_width, 0);
  EXPECT_TRUE(presenter.Upload(commands, picture.data(), 384, 224));
  EXPECT_EQ(presenter.texture_width, 384);
  EXPECT_EQ(presenter.texture_height, 224);
  EXPECT_TRUE(presenter.Upload(commands, picture.data(), 512, 224));
  EXPECT_EQ(presenter.texture_width, 512);
  EXPECT_NE(presenter.texture, nullptr);
  EXPECT_NE(presenter.transfer, nullptr);
  SDL_SubmitGPUCommandBuffer(commands);
  presenter.Close();
  EXPECT_EQ(presenter.device, nullptr);
  EXPECT_EQ(presenter.texture, nullptr);
  EXPECT_EQ(presenter.texture_width, 0);
}

TEST_F(PresenterTest, OpensOnTheRendererWhenNoGpuIsAsked) {
  SDL_Window* window = SDL_CreateWindow("presenter", 384, 224, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    Presenter presenter;
    std::string message;
    ASSERT_TRUE(presenter.Open(window, false, message)) << message;
    EXPECT_EQ(presenter.device, nullptr);
    ASSERT_NE(presenter.renderer, nullptr);
    int w = 0, h = 0;
    presenter.Size(w, h);
    EXPECT_EQ(w, 384);
    EXPECT_EQ(h, 224);
    const std::vector<uint32_t> picture(384 * 224, 0x0000FF);
    presenter.scaling = Scaling::kSharp;
    presenter.Show(picture.data(), 384, 224, FitPicture(w, h, 384, 224, Shape::kFourThree, Scaling::kSharp));
    EXPECT_EQ(presenter.texture_width, 384);
    EXPECT_EQ(presenter.upscale, 1);
  }
  SDL_DestroyWindow(window);
}

TEST_F(PresenterTest, OpensTheGpuOnAWindow) {
  SDL_Window* window = SDL_CreateWindow("presenter", 384, 224, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    Presenter presenter;
    std::string message;
    ASSERT_TRUE(presenter.Open(window, true, message)) << message;
    ASSERT_NE(presenter.device, nullptr) << message;
    EXPECT_NE(presenter.pipeline, nullptr);
    EXPECT_NE(presenter.sampler, nullptr);
    EXPECT_EQ(presenter.renderer, nullptr);
    const std::vector<uint32_t> picture(384 * 224, 0x0000FF);
    presenter.Show(picture.data(), 384, 224, SDL_FRect{0, 0, 384, 224});
  }
  SDL_DestroyWindow(window);
}

}  // namespace
}  // namespace port
