/*
 * Holds the word lists, comment markers and quote characters of six languages, and finds one of
 * them by a language tag. Each language is a function-local static, built on its first call and
 * kept until the program ends, so the references and pointers handed out stay valid and callers
 * own nothing. The lookup goes through a table of these functions, in which several tags may share
 * one language.
 */
#include "core/rendering/LanguageSyntax.hpp"

#include "core/text/Text.hpp"

namespace morvane {

// The initializers below are positional: the first list holds words, the third the line comment
// openers, then comes the optional block comment pair, and last the quote characters. The order
// must stay the same in every language.
const LanguageSyntax &LanguageSyntax::swift()
{
    static const LanguageSyntax syntax{
        {"func",   "let",    "var",     "if",       "else",      "guard",    "return",
         "struct", "class",  "enum",    "protocol", "extension", "import",   "for",
         "in",     "while",  "switch",  "case",     "default",   "break",    "continue",
         "throw",  "throws", "try",     "async",    "await",     "init",     "deinit",
         "self",   "static", "private", "public",   "internal",  "final",    "some",
         "any",    "nil",    "true",    "false",    "where",     "as",       "is",
         "do",     "catch",  "defer",   "lazy",     "mutating",  "override", "typealias",
         "actor"},
        {},
        {"//"},
        BlockComment{"/*", "*/"},
        {'"'},
    };
    return syntax;
}

// Besides the shell's reserved words, the list names common commands such as git and curl. There
// is no block comment pair, hence the nullopt.
const LanguageSyntax &LanguageSyntax::shell()
{
    static const LanguageSyntax syntax{
        {"if",    "then", "else",  "elif",     "fi",      "for",    "in",    "do",         "done",
         "while", "case", "esac",  "function", "return",  "export", "local", "source",     "cd",
         "echo",  "set",  "unset", "git",      "npm",     "pnpm",   "swift", "xcodebuild", "brew",
         "sudo",  "curl", "make",  "docker",   "kubectl", "python", "node",  "cargo"},
        {},
        {"#"},
        std::nullopt,
        {'"', '\''},
    };
    return syntax;
}

// Serves the TypeScript tags as well, which is why words such as interface, readonly and enum are
// listed. The backtick is there for template literals.
const LanguageSyntax &LanguageSyntax::javascript()
{
    static const LanguageSyntax syntax{
        {"const",    "let",       "var",     "function", "return", "if",      "else",
         "for",      "while",     "class",   "extends",  "import", "export",  "from",
         "default",  "async",     "await",   "new",      "this",   "typeof",  "instanceof",
         "try",      "catch",     "finally", "throw",    "switch", "case",    "break",
         "continue", "interface", "type",    "enum",     "public", "private", "readonly",
         "null",     "undefined", "true",    "false"},
        {},
        {"//"},
        BlockComment{"/*", "*/"},
        {'"', '\'', '`'},
    };
    return syntax;
}

// None, True and False are capitalised, as Python spells them.
const LanguageSyntax &LanguageSyntax::python()
{
    static const LanguageSyntax syntax{
        {"def",    "class", "return", "if",    "elif",  "else",   "for",     "while",
         "import", "from",  "as",     "with",  "try",   "except", "finally", "raise",
         "lambda", "pass",  "None",   "True",  "False", "and",    "or",      "not",
         "in",     "is",    "async",  "await", "yield", "global", "nonlocal"},
        {},
        {"#"},
        std::nullopt,
        {'"', '\''},
    };
    return syntax;
}

const LanguageSyntax &LanguageSyntax::sql()
{
    static const LanguageSyntax syntax{
        {"select", "from",    "where",  "insert",   "into",       "values", "update",
         "set",    "delete",  "create", "table",    "alter",      "drop",   "index",
         "on",     "join",    "left",   "right",    "inner",      "outer",  "group",
         "order",  "by",      "having", "limit",    "and",        "or",     "not",
         "null",   "primary", "key",    "foreign",  "references", "as",     "policy",
         "enable", "row",     "level",  "security", "force",      "using",  "check"},
        {},
        {"--"},
        BlockComment{"/*", "*/"},
        {'\'', '"'},
    };
    return syntax;
}

// The three literals are the only words, and no comment markers are given.
const LanguageSyntax &LanguageSyntax::json()
{
    static const LanguageSyntax syntax{
        {"true", "false", "null"}, {}, {}, std::nullopt, {'"'},
    };
    return syntax;
}

// Gives null both for an absent tag and for one the table does not list, so callers must check
// before using the result.
const LanguageSyntax *LanguageSyntax::named(std::optional<std::string_view> tag)
{
    if (!tag) {
        return nullptr;
    }
    struct Entry {
        std::string_view tag;
        // A function pointer rather than a syntax, so that a lookup builds only the language it
        // finds.
        const LanguageSyntax &(*syntax)();
    };
    // Tags must be written in lower case here, because they are compared with a lowered tag; an
    // entry with a capital would never match. A new language needs its function and at least one
    // row.
    static constexpr Entry table[] = {
        {"swift", &LanguageSyntax::swift},    {"bash", &LanguageSyntax::shell},
        {"sh", &LanguageSyntax::shell},       {"zsh", &LanguageSyntax::shell},
        {"shell", &LanguageSyntax::shell},    {"console", &LanguageSyntax::shell},
        {"terminal", &LanguageSyntax::shell}, {"fish", &LanguageSyntax::shell},
        {"js", &LanguageSyntax::javascript},  {"javascript", &LanguageSyntax::javascript},
        {"ts", &LanguageSyntax::javascript},  {"typescript", &LanguageSyntax::javascript},
        {"tsx", &LanguageSyntax::javascript}, {"jsx", &LanguageSyntax::javascript},
        {"mjs", &LanguageSyntax::javascript}, {"py", &LanguageSyntax::python},
        {"python", &LanguageSyntax::python},  {"sql", &LanguageSyntax::sql},
        {"postgres", &LanguageSyntax::sql},   {"psql", &LanguageSyntax::sql},
        {"json", &LanguageSyntax::json},      {"jsonc", &LanguageSyntax::json},
    };
    // "SQL" is lowered to "sql" and so finds the same entry as "postgres" does: the sql function.
    const std::string lowered = text::lowercased(*tag);
    for (const auto &entry : table) {
        if (entry.tag == lowered) {
            // The call returns a reference to the static object, so this is its lasting address
            // and repeated lookups give the same pointer.
            return &entry.syntax();
        }
    }
    return nullptr;
}

} // namespace morvane
