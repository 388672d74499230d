// Every frame a game presents, with the player's state at that moment: what
// a journal's replay is compared with, screen for screen.
#pragma once

#include <optional>
#include <vector>

#include "console/backend.h"
#include "console/screen.h"
#include "core/scene.h"

namespace vorskala::test {

struct Frame {
    Screen screen;
    PlayerState state;
};

class FrameLog : public Terminal {
public:
    // Frames pass on to `real` (null: a terminal with no keys).
    explicit FrameLog(Terminal* real) : real_(real) {}
    void watch(const Game* game) { game_ = game; }

    void present(const Screen& screen) override {
        frames_.push_back({screen, game_ ? game_->state : PlayerState{}});
        if (real_) real_->present(screen);
    }
    std::optional<KeyEvent> nextKey(Nanos deadline) override {
        return real_ ? real_->nextKey(deadline) : std::nullopt;
    }
    void beep() override {
        if (real_) real_->beep();
    }
    const std::vector<Frame>& frames() const { return frames_; }

private:
    Terminal* real_;
    const Game* game_ = nullptr;
    std::vector<Frame> frames_;
};

}  // namespace vorskala::test
