#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "core/claude/privacy/SensitiveRedactor.hpp"

using namespace morvane;

namespace {

// About `bytes` of what session events carry: prose answers, shell commands with
// assignments and URLs, headers, tool output with tokens, some non-Latin text, now and
// then a private-key block; lines end in LF with a few CR LF.
std::string mixedText(std::size_t bytes)
{
    const char *lines[] = {
        "The build finished; I updated the parser and the tests now pass on every platform.",
        "export API_KEY=\"abc123def456\" && npm run deploy --prefix services/api",
        "curl -H 'Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.c2ln' "
        "https://api.example.com/v1/items",
        "psql postgres://admin:s3cr3t@db.internal:5432/shop -c 'select count(*) from orders'",
        "FOO=bar BAZ=qux docker run -e DB_PASSWORD=hunter2 -e MODE=prod shop:latest",
        "src/module3/file42.cpp:118:7: error: use of undeclared identifier 'ghp_0123456789abcdef'",
        "Die Änderung betrifft nur den Übersetzer — 日本語のテキストも含まれています。",
        "token sk-proj-abcdefghijklmnopqrstuvwxyz0123456789 was rotated yesterday.",
        "    for (const auto &item : items) { total += item.price * item.quantity; }",
        "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAABG5vbmUAAAAEbm9uZQ\n"
        "-----END OPENSSH PRIVATE KEY-----",
    };
    std::mt19937 random(7);
    std::string text;
    text.reserve(bytes + 256);
    while (text.size() < bytes) {
        const auto pick = random() % 100;
        text += lines[pick < 99 ? pick % 9 : 9];
        text += random() % 10 == 0 ? "\r\n" : "\n";
    }
    return text;
}

void RedactText(benchmark::State &state)
{
    const auto text = mixedText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(SensitiveRedactor::redact(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(RedactText)->Arg(1 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

} // namespace
