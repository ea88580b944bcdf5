/*
 * Keeps settings as one JSON object in memory and mirrors it to a file. The constructor loads the
 * file, reads are answered from memory, and each change rewrites the whole file through persist().
 * A file that cannot be used leaves a flag behind, and the next write moves that file aside before
 * replacing it. Reads come in two kinds: boolean(), integer() and number() convert between types
 * and give false or zero when they cannot, while the typed and text readers return nothing for a
 * value of the wrong type.
 */
#include "platform/settings/UserDefaults.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/codable/JSONValues.hpp"
#include "core/files/AtomicFile.hpp"
#include "core/shared/Numbers.hpp"
#include "core/text/Text.hpp"
#include "platform/shared/SupportFolder.hpp"

namespace morvane {
namespace {

// Far beyond any real preferences file; a larger one is not read (and is kept aside).
constexpr std::uintmax_t maximumFileSize = 16 * 1024 * 1024;

// Only the floating-point kind can hold infinity or NaN, so other values pass unchecked.
bool isFiniteNumber(const Json &value)
{
    return !value.is_number_float() || std::isfinite(value.get<double>());
}

// Changes A to Z only, whatever the locale; bytes of multi-byte characters stay as they are.
std::string asciiLowercased(std::string_view text)
{
    std::string out(text);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// The whole trimmed text must be a number in range: " 42 " gives 42, while "42px", "4.5" and "+42"
// give nothing.
std::optional<std::int64_t> integerFromText(std::string_view text)
{
    text = text::trimmed(text);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || text.empty() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> numberFromText(std::string_view text)
{
    text = text::trimmed(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || text.empty() || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2. The limits are tested before the
// cast because casting a double outside the integer's range is undefined. Infinities give 0, not a
// limit.
std::int64_t truncatedToInteger(double value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    constexpr double top = 9223372036854775807.0; // rounds to 2^63
    if (value >= top) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -top) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

// The power of ten of a number's leading digit, for a JSON number token: 2 for "-123.4", -3
// for "0.00125e0", 400 for "1e400". Only the sign matters to the caller.
long leadingExponent(std::string_view token)
{
    std::size_t i = token.starts_with('-') ? 1 : 0;
    // Starting at -1 makes the first non-zero digit land on 0. In "-123.4" the digits 1, 2, 3 take
    // it to 0, 1, 2 and the fraction leaves it there; in "0.00125" two zeros after the point take
    // it from -1 to -3.
    long lead = -1;
    bool found = false;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        found = found || token[i] != '0';
        lead += found ? 1 : 0;
    }
    if (i < token.size() && token[i] == '.') {
        for (++i; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
            found = found || token[i] != '0';
            lead -= found ? 0 : 1;
        }
    }
    long exponent = 0;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        const bool negative = i < token.size() && token[i] == '-';
        i += (i < token.size() && (token[i] == '-' || token[i] == '+')) ? 1 : 0;
        for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
            // The cap prevents overflow on endless exponents. It is still larger than the number
            // of digits a file within maximumFileSize can hold, so the sign of the sum stays
            // right.
            exponent = std::min<long>(exponent * 10 + (token[i] - '0'), 100000000);
        }
        exponent = negative ? -exponent : exponent;
    }
    // Zero has no leading digit. The lowest value keeps "0e999" from being taken for a large
    // number.
    return found ? lead + exponent : std::numeric_limits<long>::min();
}

// The JSON parser refuses a whole file for one number too large for a double (1e400). Such a
// number becomes null here, which reads as absent, so that only its key takes its default.
// Numbers too small become zero in the parser and stay as they are.
std::string withOverflowingNumbersAsNull(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        std::size_t end = i + 1;
        if (c == '"') {
            // Strings are copied whole, so digits inside them are never touched. A backslash skips
            // the next byte too, so an escaped quote does not end the string; that step can pass
            // the end of the text, which the min() below corrects.
            while (end < text.size() && text[end] != '"') {
                end += text[end] == '\\' ? 2 : 1;
            }
            end = std::min(end + 1, text.size());
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            // Takes the longest run of number characters without checking its grammar; a malformed
            // number that is not replaced is left for the parser to judge.
            while (end < text.size() &&
                   std::string_view("0123456789.eE+-").find(text[end]) != std::string_view::npos) {
                ++end;
            }
            const auto token = text.substr(i, end - i);
            double value = 0;
            // from_chars reports the same error for too large and too small, and the leading
            // exponent tells them apart: "1e400" gives 400 and becomes null, "1e-400" gives -400
            // and is copied.
            if (std::from_chars(token.data(), token.data() + token.size(), value).ec ==
                    std::errc::result_out_of_range &&
                leadingExponent(token) > 0) {
                out.append("null");
                i = end;
                continue;
            }
        }
        out.append(text.substr(i, end - i));
        i = end;
    }
    return out;
}

// Moves an unreadable file to a name of its own beside it (".unreadable", then
// ".unreadable-2" and so on), never over an earlier one.
bool setAsideUnreadable(const std::filesystem::path &file)
{
    for (int number = 1; number < 10000; ++number) {
        auto aside = file;
        aside += number == 1 ? std::string(".unreadable") : ".unreadable-" + std::to_string(number);
        // The no-replace flag makes the check for a taken name and the move a single step, so a
        // file that appears in between is not overwritten.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            return true;
        }
        if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
            // File systems without the no-replace rename still refuse to link over a name.
            if (::link(file.c_str(), aside.c_str()) == 0) {
                ::unlink(file.c_str());
                return true;
            }
        }
        // After a failed link() above, errno is that call's, so a name already taken there also
        // moves on to the next number.
        if (errno == ENOENT) {
            return true; // gone meanwhile: nothing left to keep
        }
        // Any other error, such as a missing permission, would recur under the next name too.
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

// A new file is private (0600) in a private folder (0700); an existing file keeps its mode.
bool writeAtomically(const std::filesystem::path &target, const std::string &data)
{
    std::error_code error;
    const auto folder = target.parent_path();
    // Only a folder created here is made private; an existing one keeps its mode.
    if (!std::filesystem::exists(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            return false;
        }
        ::chmod(folder.c_str(), 0700);
    }
    // The result of write() counts as true on failure, hence the negation.
    return !AtomicFile::write(target, data);
}

} // namespace

std::filesystem::path UserDefaults::fileForDomain(std::string_view domain)
{
    // The config folder rule names the program's own folder; domains sit beside it.
    return applicationConfigFolder().parent_path() / std::string(domain) / "defaults.json";
}

// Each call builds a separate object with its own copy of the values, so a change made through one
// is not seen by another that is already loaded.
std::unique_ptr<UserDefaults> UserDefaults::standard()
{
    return std::make_unique<UserDefaults>(fileForDomain(standardDomain));
}

std::unique_ptr<UserDefaults> UserDefaults::earlier()
{
    return std::make_unique<UserDefaults>(fileForDomain(earlierDomain));
}

UserDefaults::UserDefaults(std::filesystem::path file) : m_file(std::move(file))
{
    // A dotfile manager may link the file from elsewhere: write through to the target.
    std::error_code error;
    if (std::filesystem::is_symlink(m_file, error)) {
        const auto target = std::filesystem::canonical(m_file, error);
        // canonical() fails for a link whose target does not exist; the link's own path is then
        // kept.
        if (!error) {
            m_file = target;
        }
    }
    load();
}

void UserDefaults::load()
{
    std::error_code error;
    // A missing file is an ordinary first start: nothing is flagged and the first change creates
    // it.
    if (!std::filesystem::exists(m_file, error)) {
        return;
    }
    const auto size = std::filesystem::file_size(m_file, error);
    std::optional<Json> parsed;
    // The size is checked before reading, so an oversized file never reaches memory. A folder or
    // other special file under this name is also refused.
    if (!error && size <= maximumFileSize && std::filesystem::is_regular_file(m_file, error)) {
        std::ifstream in(m_file, std::ios::binary);
        std::ostringstream contents;
        contents << in.rdbuf();
        // A file that could not be opened is neither good nor at its end, so nothing is parsed and
        // it counts as unreadable.
        if (in.good() || in.eof()) {
            parsed = codable::parse(withOverflowingNumbersAsNull(contents.str()));
        }
    }
    // Valid JSON with another root, such as a list, is unusable too, because values are looked up
    // by key.
    if (parsed && parsed->is_object()) {
        m_values = std::move(*parsed);
    } else {
        m_unreadableOnDisk = true;
    }
}

void UserDefaults::persist()
{
    if (m_unreadableOnDisk) {
        // Keep what the user had, so that a hand-edited file with a slip is not lost to the
        // first change made in the program; a file that cannot be kept is not overwritten.
        if (!setAsideUnreadable(m_file)) {
            m_lastWriteSucceeded = false;
            return;
        }
        m_unreadableOnDisk = false;
    }
    // With the replace handler, invalid UTF-8 in a value is written as a replacement character; by
    // default dump() would throw.
    m_lastWriteSucceeded = writeAtomically(
        m_file, m_values.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
}

// The common gate of the readers: a stored null and a non-finite number look the same as a missing
// key.
std::optional<Json> UserDefaults::object(std::string_view key) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end() || it->is_null() || !isFiniteNumber(*it)) {
        return std::nullopt;
    }
    return *it;
}

bool UserDefaults::boolean(std::string_view key) const
{
    const auto value = object(key);
    if (!value) {
        return false;
    }
    if (value->is_boolean()) {
        return value->get<bool>();
    }
    if (value->is_number()) {
        return value->get<double>() != 0;
    }
    if (value->is_string()) {
        const std::string text =
            asciiLowercased(text::trimmed(value->get_ref<const std::string &>()));
        // Other words go through the number test: "1" and " 2.5 " are true, while "no", "on" and
        // "0" are false.
        if (text == "yes" || text == "true") {
            return true;
        }
        return numberFromText(text).value_or(0) != 0;
    }
    return false;
}

std::int64_t UserDefaults::integer(std::string_view key) const
{
    const auto value = object(key);
    if (!value) {
        return 0;
    }
    if (value->is_boolean()) {
        return value->get<bool>() ? 1 : 0;
    }
    // Must precede the next test, because is_number_integer() is true for unsigned values as well.
    if (value->is_number_unsigned()) {
        return numbers::saturate<std::int64_t>(value->get<std::uint64_t>());
    }
    if (value->is_number_integer()) {
        return value->get<std::int64_t>();
    }
    if (value->is_number_float()) {
        return truncatedToInteger(value->get<double>());
    }
    if (value->is_string()) {
        const auto &text = value->get_ref<const std::string &>();
        // Trying a whole number first keeps digits a double would lose: "9007199254740993" stays
        // exact. "2.7" fails here and becomes 2 below, and a whole number beyond 64 bits ends at
        // the limit.
        if (const auto whole = integerFromText(text)) {
            return *whole;
        }
        return truncatedToInteger(numberFromText(text).value_or(0));
    }
    return 0;
}

double UserDefaults::number(std::string_view key) const
{
    const auto value = object(key);
    if (!value) {
        return 0;
    }
    if (value->is_boolean()) {
        return value->get<bool>() ? 1 : 0;
    }
    if (value->is_number()) {
        // Integers beyond 2^53 may be rounded here.
        return value->get<double>();
    }
    if (value->is_string()) {
        return numberFromText(value->get_ref<const std::string &>()).value_or(0);
    }
    return 0;
}

// No conversion: a stored 1 or "true" gives nothing, and a stored false can be told from a missing
// key.
std::optional<bool> UserDefaults::typedBoolean(std::string_view key) const
{
    const auto value = object(key);
    if (!value || !value->is_boolean()) {
        return std::nullopt;
    }
    return value->get<bool>();
}

std::optional<std::int64_t> UserDefaults::typedInteger(std::string_view key) const
{
    const auto value = object(key);
    if (!value) {
        return std::nullopt;
    }
    return JSONValues::integer(*value, JSONValues::NumberRule::reject);
}

std::optional<double> UserDefaults::typedNumber(std::string_view key) const
{
    const auto value = object(key);
    if (!value) {
        return std::nullopt;
    }
    return JSONValues::number(*value);
}

std::optional<std::string> UserDefaults::text(std::string_view key) const
{
    const auto value = object(key);
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<std::vector<std::string>> UserDefaults::textList(std::string_view key) const
{
    const auto value = object(key);
    if (!value || !value->is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> out;
    out.reserve(value->size());
    for (const Json &element : *value) {
        if (!element.is_string()) {
            // One element that is not text discards the whole list. An empty list is returned as
            // empty, not as absent.
            return std::nullopt;
        }
        out.push_back(element.get<std::string>());
    }
    return out;
}

void UserDefaults::setBoolean(std::string_view key, bool value)
{
    setObject(key, Json(value));
}

void UserDefaults::setInteger(std::string_view key, std::int64_t value)
{
    setObject(key, Json(value));
}

void UserDefaults::setNumber(std::string_view key, double value)
{
    // JSON has no infinity or NaN; null keeps the key in the file but reads back as absent.
    setObject(key, std::isfinite(value) ? Json(value) : Json(nullptr));
}

void UserDefaults::setText(std::string_view key, std::string_view value)
{
    setObject(key, Json(std::string(value)));
}

void UserDefaults::setTextList(std::string_view key, const std::vector<std::string> &value)
{
    setObject(key, Json(value));
}

// The single-value setters all end here, each costing one full write of the file. The value stays
// in memory even when that write fails; m_lastWriteSucceeded tells the outcome.
void UserDefaults::setObject(std::string_view key, Json value)
{
    m_values[std::string(key)] = std::move(value);
    persist();
}

// Merges many keys with a single write at the end. Keys not named keep their values, and a null is
// stored rather than removing its key.
void UserDefaults::setValues(const Json &keysAndValues)
{
    for (const auto &[key, value] : keysAndValues.items()) {
        m_values[key] = value;
    }
    persist();
}

void UserDefaults::remove(std::string_view key)
{
    // Erasing a key that is not there does nothing, but the file is still written.
    m_values.erase(std::string(key));
    persist();
}

} // namespace morvane
