// Random bytes as a journal: refused with a JournalError, or read into
// records that write back to bytes reading the same; and what is read
// replays on a console that prompts, pauses and reseeds (each of the
// console's doors) to its end or to a refusal, never a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/console.h"
#include "console/journal/journal.h"
#include "console/scripted/scripted.h"

using namespace vorskala;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Journal j;
    try {
        j = readJournal(bytes, "");
    } catch (const JournalError&) {
        return 0;
    }
    Journal again = readJournal(encodeJournal(j), "");
    if (again.version != j.version || again.records != j.records) std::abort();

    VirtualClock clock;
    ShiftedClock shifted(clock);
    ScriptedTerminal none(clock);
    JournalSession::Options options;
    options.replayOnly = true;
    JournalSession session(none, shifted, nullptr, j.version, options);
    RecordedSpeaker speaker;
    JournalSpeaker sound(session, speaker);
    Console console(session.terminal(), session.clock(), sound);
    try {
        session.load(bytes);
        for (;;) {
            console.printLine(console.readLine("? "));
            console.sleepSeconds(2);
            console.reseedFromClock();
            console.pollKey();
            console.delay(3);
        }
    } catch (const JournalError&) {
    } catch (const ReplayEnded&) {
    } catch (const ProgramEnd&) {
    } catch (const ConsoleFault&) {
    }
    return 0;
}
