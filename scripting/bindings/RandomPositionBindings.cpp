/*
 * Lets scripts set the spread of a random placement and draw a new spot; a range of 5 covers -5 to
 * 5 on both axes.
 */
#include "effects/RandomPosition.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindRandomPosition(bind::Registry& registry) {
    registry.Class<RandomPosition>("RandomPosition", "Places its object at a random ground spot.")
        .Property("range", &RandomPosition::range, "x and z are drawn from -range..range.")
        .Method("RestPosition", &RandomPosition::RestPosition, "Draws a new spot.");
}

}  // namespace orv
