#pragma once

// The built-in table of public pay-per-use prices that values every logged request. The table is
// code: no file, no download, no override. A model the table does not name is priced at a
// similar model's rates and marked proxy. Stateless; safe on any thread.
#include "analytics/PricingQuote.h"
#include "limits/ProviderKind.h"

#include <string_view>

namespace tarnwick::analytics {

class PricingCatalog
{
public:
    PricingCatalog() = delete;

    // The rates for one request of `model` (as logged) on local day `day` ("yyyy-MM-dd"; dated
    // price changes compare it as text). The three conditions only change the multipliers of
    // the rows that charge for them. Never fails.
    static PricingQuote quote(limits::ProviderKind provider, std::string_view model, std::string_view day,
                              bool isLongContext, bool isFast, bool isUSInference);
};

} // namespace tarnwick::analytics
