#pragma once
// How long a report row is, without building it: a report over a large portfolio shows a few rows
// at a time, yet the widest of all decides how far the list scrolls sideways.

#include <cstddef>

#include "core/fees.h"
#include "core/money.h"
#include "core/portfolio.h"

namespace qentro {

// The length in bytes of the report row of stock (ReportRow), worked out from its figures: each
// field's width, or the length of a value's text where that is longer. purchaseRates are the
// rates the row prices both trades with, those ReportRow selects first for the holding's type;
// nothing is read from the fee settings. Only a value near a change in its number of digits (or
// of a sign that rounding could drop) is formatted to be sure.
std::size_t ReportRowLength(const TStock& stock, const FeeRates& purchaseRates);
// The same under rule. Today's rule reads its rates from schedule for each trade; its rows are
// measured by building them.
std::size_t ReportRowLength(const TStock& stock, const FeeRates& purchaseRates,
                            const IFeeSchedule& schedule, FeeRule rule);

}  // namespace qentro
