// The Vantaa trip: the bus from the station arrives here.
#pragma once

#include "core/scene.h"

namespace vorskala {

// Arrival and the district's hub.
Scene vantaaArrival(Game& game);
Scene vantaaHub(Game& game);
// Vantaa's own not-enough-money screen: back to the Vantaa hub, not home.
Scene vantaaNoMoney(Game& game);

// Places reached from the hub.
Scene shoppingCentre(Game& game);
Scene redLightStreet(Game& game);
Scene kioskMenu(Game& game);

// Places in the shopping centre.
Scene pawnshopMenu(Game& game);
Scene tvRental(Game& game);

// The kiosk's comic: returns to its caller when it has played.
void viljoAnimation(Game& game);

}  // namespace vorskala
