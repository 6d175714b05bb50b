// A 640 x 360 video of 30 fps playing at the game's 60 fps: what the main thread pays per frame for the
// upload of the picture (the sprite's draw: the buffer's lock and the texture upload), beside a baseline of
// the same upload from a plain buffer with no lock; and how many of the pictures libvlc decoded the
// player's draws showed (a picture is shown when the uploaded buffer differs from the previous frame's).
// Each frame ends with glFinish, so llvmpipe's work is counted. Needs a display (run under xvfb-run) and
// the test media (tools/make-test-media.sh <build>/test-media).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "BenchView.h"
#include "audio/AudioEngine.h"
#include "base/Director.h"
#include "base/RefPtr.h"
#include "media/VideoSprite.h"
#include "platform/GL.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "support/TestPaths.h"

using namespace cocos2d;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

double millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void report(const char* name, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s median %.3f ms  p90 %.3f ms  max %.3f ms  (%zu frames)\n", name, ms[ms.size() / 2],
                ms[ms.size() * 9 / 10], ms.back(), ms.size());
}

// One paced 60 fps frame: work() timed (with glFinish), then the rest of the 1/60 s slept.
double frame(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    glFinish();
    const double ms = millis(Clock::now() - start);
    std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    return ms;
}

} // namespace

int main() {
    const std::string file = RIMO_TEST_MEDIA + "/video/testsrc_640x360.mp4";
    if (!std::filesystem::exists(file)) {
        std::fprintf(stderr, "no %s: run tools/make-test-media.sh first\n", file.c_str());
        return 1;
    }
    if (!bench::openHiddenView(kWidth, kHeight)) return 1;
    experimental::AudioEngine::setOutput(experimental::AudioEngine::Output::SILENT);
    Renderer* renderer = Renderer::getInstance();
    Mat4 projection;
    Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1024, 1024, &projection);
    Director::getInstance()->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);

    // Baseline: the same upload from a plain buffer, no lock.
    std::vector<unsigned char> plain(static_cast<size_t>(kWidth) * kHeight * 4, 128);
    RefPtr<Texture2D> texture(new Texture2D());
    texture->release();
    texture->initWithData(plain.data(), static_cast<ssize_t>(plain.size()), Texture2D::PixelFormat::RGBA8888,
                          kWidth, kHeight, Size(kWidth, kHeight));
    texture->getName();
    std::vector<double> baseline;
    for (int i = 0; i < 120; ++i) {
        plain[static_cast<size_t>(i)] ^= 0xff;
        baseline.push_back(frame([&] { texture->updateWithData(plain.data(), 0, 0, kWidth, kHeight); }));
    }

    RefPtr<rimo::VideoSprite> sprite(rimo::VideoSprite::createWithFilename(file, Size(kWidth, kHeight), false));
    if (!sprite) {
        std::fprintf(stderr, "the video sprite could not be made\n");
        return 1;
    }
    sprite->setPosition(Vec2(kWidth / 2.0f, kHeight / 2.0f));
    // A first draw before playing: the GL builds its programs then, not in a timed frame.
    frame([&] {
        sprite->draw(renderer, sprite->getNodeToParentTransform(), Node::FLAGS_TRANSFORM_DIRTY);
        renderer->render();
    });
    sprite->play(0.0f);
    std::vector<double> upload, whole;
    std::vector<unsigned char> previous;
    int shown = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!sprite->isEndReached() && !sprite->hasFailed() && Clock::now() < deadline) {
        renderer->clear();
        double drawMs = 0.0;
        whole.push_back(frame([&] {
            const auto d = Clock::now();
            sprite->draw(renderer, sprite->getNodeToParentTransform(), Node::FLAGS_TRANSFORM_DIRTY);
            glFinish();
            drawMs = millis(Clock::now() - d);
            renderer->render();
        }));
        upload.push_back(drawMs);
        std::vector<unsigned char> now = sprite->copyFrame();
        if (now != previous && std::any_of(now.begin(), now.end(), [](unsigned char c) { return c != 0; })) ++shown;
        previous.swap(now);
    }
    std::printf("640 x 360 video at 30 fps, drawn at 60 fps on %s\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    report("baseline: plain texture upload", baseline);
    report("video sprite draw (lock + upload)", upload);
    report("video frame (draw + render)", whole);
    std::printf("pictures decoded by libvlc: %u, pictures shown by the draws: %d, end reached: %s\n",
                sprite->getDecodedPictureCount(), shown, sprite->isEndReached() ? "yes" : "no");
    return 0;
}
