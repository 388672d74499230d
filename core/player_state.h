// Everything the game remembers, in one record. Numeric fields are 16-bit and
// wrap: C++20 defines the conversion back to int16_t as modular, so `money -= 6`
// computes wide and stores the wrapped value with no undefined behaviour.
#pragma once

#include <cstdint>
#include <string>

namespace vorskala {

using i16 = std::int16_t;

struct PlayerState {
    i16 lives = 5;
    i16 money = 50;
    std::string playerName;  // CP437, like every string here
    std::string keyBuffer;
    std::string hubCommand;
    std::string tuneString;

    // Items carried.
    i16 idCards = 0;
    i16 beerBottles = 0;
    i16 kossuBottles = 0;
    i16 firecrackers = 0;
    i16 batteries = 0;
    i16 wires = 0;
    i16 powderBags = 0;  // -1: the wrong powder
    i16 pistolCaps = 0;
    i16 pipes = 0;
    i16 pens = 0;
    i16 hashJoints = 0;
    i16 heroinBags = 0;
    i16 cigarettePacks = 0;
    i16 toolKits = 0;
    i16 knives = 0;
    i16 disks = 0;
    i16 condoms = 0;
    i16 bankCards = 0;
    i16 busTickets = 0;

    // Progress.
    i16 vavevRobbed = 0;
    i16 assemblyTries = 0;
    i16 hashTimerCount = 0;
    i16 heroinTimerCount = 0;
    i16 clockTurned = 0;
    i16 toolKitWanted = 0;
    i16 schoolPcBroken = 0;
    i16 pianoDownloaded = 0;
    i16 virusDownloaded = 0;
    i16 penReminded = 0;
    i16 canteenSearches = 0;
    i16 soupTastes = 0;
    i16 grannyCardTaken = 0;
    i16 accountEmptied = 0;
    i16 pinAttempts = 0;
    i16 banditLives = 2;
    i16 banditsKilled = 0;

    friend bool operator==(const PlayerState&, const PlayerState&) = default;
};

}  // namespace vorskala
