#include "core/shared/VendorTokenPrefixes.hpp"

namespace morvane::VendorTokenPrefixes {

const std::vector<std::string_view> &all()
{
    static const std::vector<std::string_view> prefixes{
        "sk-ant-",     // Anthropic API key
        "sk-proj-",    // OpenAI project API key
        "sk-",         // OpenAI secret API key
        "ghp_",        // GitHub personal access token (classic)
        "gho_",        // GitHub OAuth access token
        "ghs_",        // GitHub server-to-server token
        "ghu_",        // GitHub user-to-server token
        "github_pat_", // GitHub fine-grained personal access token
        "xoxb-",       // Slack bot token
        "xoxp-",       // Slack user token
        "xoxa-",       // Slack workspace app access token
        "AKIA",        // AWS long-term access key identifier
        "ASIA",        // AWS temporary (STS) access key identifier
        "AIza",        // Google API key
        "glpat-",      // GitLab personal access token
        "npm_",        // npm access token
        "dop_v1_",     // DigitalOcean personal access token
        "sbp_",        // Supabase personal access token
        "shpat_",      // Shopify Admin API access token
        "pk_live_",    // Stripe live publishable key
        "sk_live_",    // Stripe live secret key
        "rk_live_",    // Stripe live restricted key
        "SG.",         // SendGrid API key
        "hf_",         // Hugging Face user access token
        "figd_",       // Figma personal access token
    };
    return prefixes;
}

std::optional<std::string_view> matchingPrefix(std::string_view token)
{
    for (const auto prefix : all()) {
        if (token.starts_with(prefix)) {
            return prefix;
        }
    }
    return std::nullopt;
}

} // namespace morvane::VendorTokenPrefixes
