// The data string of the reminder that opened the game, as a damaged schedule
// could hold it: it pays coins only as "GiveCoin_<whole 32-bit amount>".
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/services/demo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Demo::Pay pay = Demo::readData(text);
    if (pay.coins && !pay.promisesCoins) __builtin_trap();
    if (pay.promisesCoins && text.rfind("GiveCoin", 0) != 0) __builtin_trap();
    return 0;
}
