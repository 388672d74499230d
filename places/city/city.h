// The city trip: the fare and the hub, the drug den, the club yard with its
// bandits and the militaria dealer.
#pragma once

#include "core/scene.h"

namespace vorskala {

Scene cityArrival(Game& game);  // the fare, then the hub
Scene cityHub(Game& game);
Scene drugDen(Game& game);
Scene clubYard(Game& game);
Scene rakeMenu(Game& game);
Scene banditFight(Game& game);
Scene dealerMenu(Game& game);
Scene dealerShop(Game& game);
Scene dealerInfo(Game& game);

}  // namespace vorskala
