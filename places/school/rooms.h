// The school's scenes as the rooms of the building reach one another, and the
// few shapes they share. Other districts enter through school.h only.
#pragma once

#include <initializer_list>
#include <string_view>

#include "core/scene.h"
#include "places/school/school.h"

namespace vorskala {

// The door and the corridor behind it.
Scene schoolCorridor(Game& game);

// The janitor.
Scene janitorMenu(Game& game);
Scene janitorKick(Game& game);
Scene janitorTalk(Game& game);
Scene janitorReward(Game& game);

// The clock room and what smashing its panel leads to.
Scene clockPanel(Game& game);
Scene clockTurn(Game& game);
Scene clockSmash(Game& game);
Scene finePaid(Game& game);
Scene prisonDeath(Game& game);

// The principal and the chase.
Scene principalMeeting(Game& game);
Scene principalReminder(Game& game);
Scene principalJoke(Game& game);
Scene principalPen(Game& game);
Scene chaseStepA(Game& game);
Scene chaseStepB(Game& game);
Scene chaseStepC(Game& game);
Scene chaseStepD(Game& game);
Scene chaseCaught(Game& game);

// The computer class.
Scene computerClass(Game& game);
Scene teacherBribe(Game& game);
Scene lunchExcuse(Game& game);
Scene tearWires(Game& game);

// The canteen.
Scene canteen(Game& game);
Scene cooksTalk(Game& game);
Scene cooksBribe(Game& game);
Scene cooksJoke(Game& game);
Scene cooksGone(Game& game);
Scene kitchenSearch(Game& game);
Scene soupTaste(Game& game);
Scene foodPoisoning(Game& game);
Scene soupSpit(Game& game);

// A bribe: floor(randomUnit x money) marks, stored in 16 bits, taken and shown
// between `before` and `after` on a fresh screen, the `rest` below, then the
// pause. The share is below the purse when it is positive and between it and
// 0 when it is in debt, so a bribe always moves money towards 0.
Scene bribe(Game& game, std::string_view before, std::string_view after, std::initializer_list<std::string_view> rest,
            int seconds, Scene next);

}  // namespace vorskala
