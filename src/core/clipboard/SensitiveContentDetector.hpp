#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "core/codable/RawEnum.hpp"

namespace morvane {

// Why a copied text looks secret.
enum class SensitiveReason {
    concealedByApp,
    privateKey,
    apiToken,
    jsonWebToken,
    credentialAssignment,
    paymentCard,
};

template <> struct RawEnumTraits<SensitiveReason> {
    static constexpr std::array cases{
        std::pair{SensitiveReason::concealedByApp, std::string_view("concealedByApp")},
        std::pair{SensitiveReason::privateKey, std::string_view("privateKey")},
        std::pair{SensitiveReason::apiToken, std::string_view("apiToken")},
        std::pair{SensitiveReason::jsonWebToken, std::string_view("jsonWebToken")},
        std::pair{SensitiveReason::credentialAssignment, std::string_view("credentialAssignment")},
        std::pair{SensitiveReason::paymentCard, std::string_view("paymentCard")},
    };
};

// Cheap, bounded scans that say whether a copy looks like a secret and why: a concealed
// copy, a private-key block, a vendor access token, a JSON web token, a payment-card
// number (also in space-separated groups) or a credential assignment. Texts of any length
// are examined whole, their words in batches.
namespace SensitiveContentDetector {

std::optional<SensitiveReason> reason(std::string_view text, bool concealedByApp);

// Three base64url pieces joined by full stops, the first opening a JSON object.
bool isJSONWebToken(std::string_view token);
// 13 to 19 digits (hyphens allowed between them) that pass the Luhn check.
bool isPaymentCard(std::string_view token);

} // namespace SensitiveContentDetector
} // namespace morvane
