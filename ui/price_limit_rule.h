#pragma once
// The price-limit rule that the forecast draws its ladder by, kept between runs in the program's
// settings under "forecast/priceLimitRule" as "classic" or "byBoard".

#include "core/forecast.h"

namespace qentro::ui {

// The rule an earlier run kept. Only a readable "byBoard" is today's rule; no store, a store that
// cannot be read or is damaged, and any other value give the classic rule, which the program drew
// before there was a choice.
PriceLimitRule LoadPriceLimitRule();

// Keeps rule for the runs to come; the store's other settings stay as they were. Throws a
// FileError (writing, with the store's path) when a new run would not read it back.
void SavePriceLimitRule(PriceLimitRule rule);

}  // namespace qentro::ui
