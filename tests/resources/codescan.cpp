/*
 * Finds picture names in C++ source text without compiling it: a small tokenizer keeps string
 * literals (escapes decoded, adjacent literals joined), identifiers, numbers and punctuation, and
 * drops comments and preprocessor lines. Parser pairs brackets and turns an expression of
 * "+"-joined operands into a Pattern of regex alternatives. Scanner.prepare() must run before
 * scan(): it gathers picture-named function definitions and text fields of structs from every
 * unit, which resolve() and the table pass read, so a call in one file can resolve through a
 * definition in another. scan() runs three passes (lookup calls and picture-named variables, table
 * rows, leftover ".bmp" literals), and a per-token used flag reports each literal at most once.
 */
#include "codescan.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>

namespace codescan {

namespace {

// Character literals are stored as Num tokens, so they never merge with strings.
enum class Kind { Str, Ident, Num, Punct };

// line is the line the token starts on; for a literal that spans lines, the line of its opening
// quote.
struct Token {
    Kind kind;
    std::string text; // a string literal's decoded text
    int line;
};

// Only \n, \t, \r and \0 are translated; any other escaped character stands for itself, so
// "\\\\quexel" decodes to a single backslash before the name and "\\x41" decodes to "x41".
char decodeEscape(const std::string &s, size_t &i)
{
    // i is on the character after the backslash; leaves i after the escape.
    const char c = s[i++];
    switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case '0': return '\0';
    default: return c; // \\ \" \' and the rest stand for themselves here
    }
}

std::vector<Token> tokenize(const std::string &s)
{
    std::vector<Token> out;
    const size_t n = s.size();
    size_t i = 0;
    int line = 1;
    bool lineStart = true;
    // Reads up to the closing quote, counting newlines inside. On an unterminated literal, i ends
    // one past n, which still ends the main loop.
    auto quoted = [&](char close) {
        // i is on the opening quote.
        std::string text;
        ++i;
        while (i < n && s[i] != close) {
            if (s[i] == '\\' && i + 1 < n) {
                ++i;
                text += decodeEscape(s, i);
                continue;
            }
            if (s[i] == '\n')
                ++line;
            text += s[i++];
        }
        ++i;
        return text;
    };
    // Mirrors C++ literal concatenation: "ab" "cd" becomes one Str "abcd" at the first literal's
    // line.
    auto addString = [&](std::string text, int at) {
        // Adjacent literals are one text.
        if (!out.empty() && out.back().kind == Kind::Str)
            out.back().text += text;
        else
            out.push_back({Kind::Str, std::move(text), at});
    };
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // A '#' that is the first non-space character of a line skips that line and any
        // backslash-continued lines, so #include texts are never names.
        if (c == '#' && lineStart) {
            while (i < n && s[i] != '\n') {
                if (s[i] == '\\' && i + 1 < n && s[i + 1] == '\n') {
                    ++line;
                    i += 2;
                    continue;
                }
                ++i;
            }
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            i += 2;
            while (i + 1 < n && !(s[i] == '*' && s[i + 1] == '/')) {
                if (s[i] == '\n')
                    ++line;
                ++i;
            }
            i += 2;
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            const size_t b = i;
            while (i < n && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_'))
                ++i;
            const std::string id = s.substr(b, i - b);
            // For raw strings the delimiter is the text between the quote and '(' ("src" in
            // R"src(...)src"), so the body is taken verbatim with no escape decoding; line
            // advances by the body's newlines.
            if (i < n && s[i] == '"' && (id == "R" || id == "u8R" || id == "uR" || id == "UR" || id == "LR")) {
                const int at = line;
                const size_t open = s.find('(', i);
                const std::string delim = ")" + s.substr(i + 1, open - i - 1) + "\"";
                const size_t end = s.find(delim, open);
                const std::string text = s.substr(open + 1, end - open - 1);
                line += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
                i = end + delim.size();
                addString(text, at);
                continue;
            }
            // Prefixed literals such as u8"x" or L'c' are read like unprefixed ones.
            if (i < n && (s[i] == '"' || s[i] == '\'') && (id == "u8" || id == "u" || id == "U" || id == "L")) {
                const int at = line;
                if (s[i] == '"')
                    addString(quoted('"'), at);
                else
                    out.push_back({Kind::Num, quoted('\''), at});
                continue;
            }
            out.push_back({Kind::Ident, id, line});
            continue;
        }
        // Accepts digit separators, suffixes and a leading-dot form such as .5, so numbers never
        // split into identifiers.
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            const size_t b = i;
            while (i < n && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '.' || s[i] == '\'' ||
                             s[i] == '_'))
                ++i;
            out.push_back({Kind::Num, s.substr(b, i - b), line});
            continue;
        }
        if (c == '"') {
            const int at = line;
            addString(quoted('"'), at);
            continue;
        }
        if (c == '\'') {
            const int at = line;
            out.push_back({Kind::Num, quoted('\''), at});
            continue;
        }
        // "::" and "->" are kept whole so name chains can be recognised. Everything else is one
        // character, so "==" is two "=" tokens, which the variable pass checks for.
        if (i + 1 < n && ((c == ':' && s[i + 1] == ':') || (c == '-' && s[i + 1] == '>'))) {
            out.push_back({Kind::Punct, s.substr(i, 2), line});
            i += 2;
            continue;
        }
        out.push_back({Kind::Punct, std::string(1, c), line});
        ++i;
    }
    return out;
}

std::string lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool endsWith(const std::string &s, const std::string &tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// "image" is no such word: the image lists' keys are not picture names.
bool pictureWord(const std::string &id, bool field = false)
{
    const std::string l = lower(id);
    for (const char *w : {"picture", "icon", "cursor", "bitmap"})
        if (l.find(w) != std::string::npos)
            return true;
    return field && l.find("resource") != std::string::npos;
}

// Literal pieces are escaped so "Second.bmp" becomes the pattern "Second\.bmp".
std::string escapeRegex(const std::string &s)
{
    return QRegularExpression::escape(QString::fromStdString(s)).toStdString();
}

// A name or a family of names: a sequence of pieces, each a choice of regular
// expression fragments.
struct Pattern {
    // Each inner vector lists the alternatives for one position, and expand() forms their product:
    // {{"", "120"}, {"lblCapo1\.bmp"}} gives "lblCapo1\.bmp" and "120lblCapo1\.bmp". The output is
    // capped at 256 strings per step.
    std::vector<std::vector<std::string>> pieces;
    // The concatenation of every literal text in the expression, ignoring wildcards; notAName,
    // exportedFile and hasLetters judge the name by it.
    std::string literal; // the literal text, for telling names from paths
    bool hasLiteral = false;

    std::vector<std::string> expand() const
    {
        std::vector<std::string> out{""};
        for (const auto &piece : pieces) {
            std::vector<std::string> next;
            for (const std::string &head : out)
                for (const std::string &alt : piece)
                    if (next.size() < 256)
                        next.push_back(head + alt);
            out = std::move(next);
        }
        return out;
    }
};

// Stands for any operand whose text cannot be known.
const std::vector<std::string> kWild{".*"};

using Subst = std::pair<std::string, Pattern>;

class Parser {
public:
    // match holds the partner index of each bracket, or -1 when unpaired. A closer pairs with the
    // latest opener of any kind.
    explicit Parser(const std::vector<Token> &t) : tok(t), match(t.size(), -1)
    {
        std::vector<size_t> stack;
        for (size_t i = 0; i < tok.size(); ++i) {
            if (tok[i].kind != Kind::Punct)
                continue;
            const std::string &p = tok[i].text;
            if (p == "(" || p == "[" || p == "{") {
                stack.push_back(i);
            } else if (p == ")" || p == "]" || p == "}") {
                if (!stack.empty()) {
                    match[i] = static_cast<long>(stack.back());
                    match[stack.back()] = static_cast<long>(i);
                    stack.pop_back();
                }
            }
        }
    }

    bool is(size_t i, const char *p) const { return i < tok.size() && tok[i].kind == Kind::Punct && tok[i].text == p; }
    bool opens(size_t i) const { return is(i, "(") || is(i, "[") || is(i, "{"); }
    bool closes(size_t i) const { return is(i, ")") || is(i, "]") || is(i, "}"); }
    // An unpaired opener jumps to the end of the tokens.
    size_t after(size_t open) const { return match[open] < 0 ? tok.size() : static_cast<size_t>(match[open]) + 1; }

    // Splits [b, e) at the top-level punctuation p.
    std::vector<std::pair<size_t, size_t>> split(size_t b, size_t e, const char *p) const
    {
        std::vector<std::pair<size_t, size_t>> parts;
        size_t start = b;
        for (size_t i = b; i < e;) {
            if (opens(i)) {
                i = std::min(after(i), e);
                continue;
            }
            if (is(i, p)) {
                parts.emplace_back(start, i);
                start = i + 1;
            }
            ++i;
        }
        parts.emplace_back(start, e);
        return parts;
    }

    long findTop(size_t b, size_t e, const char *p) const
    {
        for (size_t i = b; i < e;) {
            if (opens(i)) {
                i = std::min(after(i), e);
                continue;
            }
            if (is(i, p))
                return static_cast<long>(i);
            ++i;
        }
        return -1;
    }

    // s: a parameter name and the pattern that stands for it.
    Pattern concat(size_t b, size_t e, const Subst *s = nullptr) const
    {
        Pattern out;
        for (const auto &[ob, oe] : split(b, e, "+")) {
            const Pattern part = operand(ob, oe, s);
            out.pieces.insert(out.pieces.end(), part.pieces.begin(), part.pieces.end());
            out.literal += part.literal;
            out.hasLiteral = out.hasLiteral || part.hasLiteral;
        }
        return out;
    }

    Pattern operand(size_t b, size_t e, const Subst *s) const
    {
        Pattern p;
        // The parameter is substituted only when the operand is that identifier alone.
        if (s && e - b == 1 && tok[b].kind == Kind::Ident && tok[b].text == s->first)
            return s->second;
        if (b >= e) {
            p.pieces.push_back(kWild);
            return p;
        }
        // The condition before '?' is ignored: both branches become the alternatives of one piece,
        // and their literals combine, so a ternary of two texts counts as having a literal. "::"
        // is its own token, so a scoped name is never taken for the ':' here.
        const long q = findTop(b, e, "?");
        if (q >= 0) {
            const long c = findTop(static_cast<size_t>(q) + 1, e, ":");
            if (c >= 0) {
                const Pattern yes = concat(static_cast<size_t>(q) + 1, static_cast<size_t>(c), s);
                const Pattern no = concat(static_cast<size_t>(c) + 1, e, s);
                std::vector<std::string> alts = yes.expand();
                for (const std::string &a : no.expand())
                    alts.push_back(a);
                p.pieces.push_back(alts);
                p.literal = yes.literal + no.literal;
                p.hasLiteral = yes.hasLiteral || no.hasLiteral;
                return p;
            }
        }
        if (e - b == 1 && tok[b].kind == Kind::Str) {
            p.pieces.push_back({escapeRegex(tok[b].text)});
            p.literal = tok[b].text;
            p.hasLiteral = true;
            return p;
        }
        if (is(b, "(") && match[b] == static_cast<long>(e) - 1)
            return concat(b + 1, e - 1, s);
        // A name: a.b->c::d, perhaps called.
        size_t j = b;
        std::string chain, last;
        while (j < e && (tok[j].kind == Kind::Ident || is(j, "::") || is(j, ".") || is(j, "->"))) {
            if (tok[j].kind == Kind::Ident) {
                chain += tok[j].text;
                last = tok[j].text;
            }
            ++j;
        }
        // A call wrapping its whole operand: string conversions pass their argument through, and
        // to_string or number give digits. Any other call falls through to the chain heuristics
        // below.
        if (j < e && is(j, "(") && match[j] == static_cast<long>(e) - 1) {
            static const std::set<std::string> texts{
                "string", "QString", "QStringLiteral", "QLatin1String", "string_view", "fromStdString",
                "fromLatin1", "fromUtf8", "toQ", "toStdString", "UpperCase", "LowerCase", "Trim", "trimmed"};
            if (texts.count(last))
                return concat(j + 1, e - 1, s);
            if (last == "to_string" || last == "number") {
                p.pieces.push_back({"[0-9]+"});
                return p;
            }
        } else if (j != e) {
            p.pieces.push_back(kWild);
            return p;
        }
        // A chain naming a DPI value gives "" or "120", and one naming an orientation gives the
        // four corner codes; any other chain is unknown.
        const std::string l = lower(chain);
        if (l.find("dpi") != std::string::npos)
            p.pieces.push_back({"", "120"});
        else if (l.find("orientation") != std::string::npos)
            p.pieces.push_back({"RU", "RD", "LU", "LD"});
        else
            p.pieces.push_back(kWild);
        return p;
    }

    // The expression around token k made of operands joined by "+".
    std::pair<size_t, size_t> around(size_t k) const
    {
        auto operandToken = [&](size_t i) {
            if (tok[i].kind == Kind::Ident)
                return tok[i].text != "return" && tok[i].text != "case" && tok[i].text != "throw";
            return tok[i].kind == Kind::Str || tok[i].kind == Kind::Num || is(i, "::") || is(i, ".") ||
                   is(i, "->") || is(i, "+");
        };
        size_t b = k;
        while (b > 0) {
            const size_t i = b - 1;
            if (closes(i) && match[i] >= 0 && !is(i, "}")) {
                b = static_cast<size_t>(match[i]);
                continue;
            }
            if (!operandToken(i))
                break;
            b = i;
        }
        size_t e = k + 1;
        while (e < tok.size()) {
            if ((is(e, "(") || is(e, "[")) && match[e] >= 0) {
                e = after(e);
                continue;
            }
            if (!operandToken(e))
                break;
            ++e;
        }
        return {b, e};
    }

    const std::vector<Token> &tok;
    std::vector<long> match;
};

// Whether a text is something other than a picture name: a path, a caption, a
// file filter or a file of another kind.
bool notAName(const std::string &literal)
{
    if (literal.find_first_of(" */\\:") != std::string::npos)
        return true;
    static const QRegularExpression ext(QStringLiteral(R"(\.([A-Za-z]{2,4})$)"));
    const auto m = ext.match(QString::fromStdString(literal));
    return m.hasMatch() && m.captured(1).toLower() != QLatin1String("bmp");
}

// Removes a trailing ".bmp1" and then ".bmp" and needs a letter in what is left: "120.BMP" leaves
// "120" and "" leaves nothing, so both fail.
bool hasLetters(const std::string &s)
{
    std::string rest = lower(s);
    for (const char *ext : {".bmp1", ".bmp"})
        if (endsWith(rest, ext))
            rest.resize(rest.size() - std::string(ext).size());
    return std::any_of(rest.begin(), rest.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

// Files the program writes or exports under these stems are not pictures of ours.
bool exportedFile(const std::string &literal)
{
    const std::string l = lower(literal);
    for (const char *stem : {"lastchord", "lastscale", "lastthumbnail", "300_hires", "tn", "tn_2", "tn_3"})
        if (l.rfind(stem, 0) == 0 && l.find('.') == std::string(stem).size())
            return true;
    return false;
}

// Rebuilds readable text, adding a space only between two non-punctuation tokens and requoting
// literals: ProgramPicture ( "neck" ) becomes ProgramPicture("neck"). isLibraryName relies on
// those quotes.
std::string shownText(const std::vector<Token> &t, size_t b, size_t e)
{
    std::string s;
    for (size_t i = b; i < e; ++i) {
        if (!s.empty() && t[i].kind != Kind::Punct && t[i - 1].kind != Kind::Punct)
            s += ' ';
        s += t[i].kind == Kind::Str ? "\"" + t[i].text + "\"" : t[i].text;
    }
    return s;
}

// For each struct or class with a body, splits the body at ';', numbers its data members in
// declaration order (each declarator of a comma list counts), and keeps those of text type whose
// names are picture words or contain "resource". Skipped declarations take no index.
std::vector<TableField> fieldsOf(const std::vector<Token> &t, const Parser &p)
{
    std::vector<TableField> out;
    for (size_t i = 0; i + 2 < t.size(); ++i) {
        if (t[i].kind != Kind::Ident || (t[i].text != "struct" && t[i].text != "class") ||
            t[i + 1].kind != Kind::Ident)
            continue;
        size_t open = i + 2;
        while (open < t.size() && !p.is(open, "{") && !p.is(open, ";") && !p.is(open, "("))
            ++open;
        if (!p.is(open, "{") || p.match[open] < 0)
            continue;
        const std::string name = t[i + 1].text;
        size_t index = 0;
        for (auto [b, e] : p.split(open + 1, static_cast<size_t>(p.match[open]), ";")) {
            // Access labels belong to no member.
            while (b + 1 < e && t[b].kind == Kind::Ident &&
                   (t[b].text == "public" || t[b].text == "private" || t[b].text == "protected") && p.is(b + 1, ":"))
                b += 2;
            if (b >= e)
                continue;
            const std::string &first = t[b].text;
            if (first == "static" || first == "using" || first == "friend" || first == "enum" ||
                first == "struct" || first == "class" || first == "typedef" || first == "template")
                continue;
            const long paren = p.findTop(b, e, "(");
            const long angle = p.findTop(b, e, "<");
            // A '(' before any '<' marks a member function, whereas std::function<void(int)> f
            // stays a data member.
            if (paren >= 0 && (angle < 0 || angle > paren))
                continue; // a member function
            bool text = false, star = false, chr = false;
            for (size_t k = b; k < e; ++k) {
                if (t[k].kind == Kind::Ident && (t[k].text == "string" || t[k].text == "QString" ||
                                                 t[k].text == "string_view"))
                    text = true;
                chr = chr || (t[k].kind == Kind::Ident && t[k].text == "char");
                star = star || p.is(k, "*");
            }
            // char counts as text only together with a '*'.
            text = text || (chr && star);
            for (const auto &[db, de] : p.split(b, e, ",")) {
                std::string member;
                // The member name is the last identifier before an initialiser or array bound:
                // "const char *resource = nullptr" gives resource.
                for (size_t k = db; k < de; ++k) {
                    if (p.is(k, "=") || p.is(k, "{") || p.is(k, "["))
                        break;
                    if (t[k].kind == Kind::Ident)
                        member = t[k].text;
                }
                if (text && pictureWord(member, true))
                    out.push_back({name, index});
                ++index;
            }
        }
    }
    return out;
}

// A source file, tokenized once.
struct Unit {
    std::string path;
    std::vector<Token> tok;
    Parser parser;
    Unit(std::string p, const std::string &text) : path(std::move(p)), tok(tokenize(text)), parser(tok) {}
};

// A function or lambda of a picture-sounding name, defined with a body.
struct Definition {
    const Unit *unit;
    std::vector<std::string> params;
    size_t bodyBegin, bodyEnd;
};

bool keyword(const std::string &id)
{
    static const std::set<std::string> words{"if", "for", "while", "switch", "catch", "return", "sizeof"};
    return words.count(id) > 0;
}

// Each parameter's name is its last identifier before a default '=' ("const std::string &label"
// gives label). An unnamed parameter gives "", which resolve() skips. The b >= e check keeps "()"
// from yielding one empty name.
std::vector<std::string> paramNames(const Unit &u, size_t b, size_t e)
{
    std::vector<std::string> names;
    if (b >= e)
        return names;
    for (const auto &[pb, pe] : u.parser.split(b, e, ",")) {
        std::string name;
        for (size_t k = pb; k < pe; ++k) {
            if (u.parser.is(k, "="))
                break;
            if (u.tok[k].kind == Kind::Ident)
                name = u.tok[k].text;
        }
        names.push_back(name);
    }
    return names;
}

// Records a picture-named identifier followed by a parameter list, optional qualifiers and a
// braced body, or a lambda assigned to such a name (name = [captures](params) {...}). Plain calls
// are skipped because ';' rather than '{' follows their ')'.
void collectDefinitions(const Unit &u, std::multimap<std::string, Definition> &defs)
{
    const auto &t = u.tok;
    const Parser &p = u.parser;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].kind != Kind::Ident || !pictureWord(t[i].text) || keyword(t[i].text))
            continue;
        size_t open = i + 1;
        if (p.is(open, "=") && p.is(open + 1, "[") && p.match[open + 1] >= 0) // a lambda
            open = p.after(open + 1);
        if (!p.is(open, "(") || p.match[open] < 0)
            continue;
        size_t k = p.after(open);
        while (k < t.size() && t[k].kind == Kind::Ident &&
               (t[k].text == "const" || t[k].text == "override" || t[k].text == "noexcept" ||
                t[k].text == "final" || t[k].text == "mutable"))
            ++k;
        if (!p.is(k, "{") || p.match[k] < 0)
            continue;
        defs.emplace(t[i].text, Definition{&u, paramNames(u, open + 1, static_cast<size_t>(p.match[open])), k + 1,
                                           static_cast<size_t>(p.match[k])});
    }
}

class Scanner {
public:
    std::vector<std::unique_ptr<Unit>> units;
    std::multimap<std::string, Definition> defs;
    std::vector<TableField> fields;

    void prepare()
    {
        for (const auto &u : units) {
            collectDefinitions(*u, defs);
            for (const TableField &f : fieldsOf(u->tok, u->parser))
                fields.push_back(f);
        }
    }

    // What the argument `arg` (argument `index` of a call of `callee`) names: when
    // the callee is defined here and builds a name from that parameter, the names
    // it builds; otherwise the argument is the whole name.
    std::vector<Pattern> resolve(const std::string &callee, size_t index, const Pattern &arg, int depth) const
    {
        std::vector<Pattern> out;
        // Depth 4 bounds the chains of wrapper functions, including one that calls itself.
        if (depth < 4) {
            const auto [lo, hi] = defs.equal_range(callee);
            for (auto it = lo; it != hi; ++it) {
                const Definition &d = it->second;
                if (index >= d.params.size() || d.params[index].empty())
                    continue;
                const Subst subst{d.params[index], arg};
                const Unit &u = *d.unit;
                for (size_t i = d.bodyBegin; i + 1 < d.bodyEnd; ++i) {
                    if (!lookupCall(u, i))
                        continue;
                    const size_t close = u.parser.after(i + 1) - 1;
                    const auto args = u.parser.split(i + 2, close, ",");
                    for (size_t j = 0; j < args.size(); ++j) {
                        bool uses = false;
                        for (size_t k = args[j].first; k < args[j].second; ++k)
                            uses = uses || (u.tok[k].kind == Kind::Ident && u.tok[k].text == subst.first);
                        if (!uses)
                            continue;
                        const Pattern built = u.parser.concat(args[j].first, args[j].second, &subst);
                        for (Pattern &r : resolve(u.tok[i].text, j, built, depth + 1))
                            out.push_back(std::move(r));
                    }
                }
            }
        }
        // When no definition builds a name from this argument, the argument is the name.
        if (out.empty())
            out.push_back(arg);
        // Overloads and several definitions of one name give the same names.
        std::vector<Pattern> unique;
        std::set<std::vector<std::string>> seen;
        for (Pattern &pat : out)
            if (seen.insert(pat.expand()).second)
                unique.push_back(std::move(pat));
        return unique;
    }

    // LoadPictureFile is excluded even though its name is a picture word; member calls through '.'
    // or '->' qualify.
    static bool lookupCall(const Unit &u, size_t i)
    {
        return u.tok[i].kind == Kind::Ident && u.parser.is(i + 1, "(") && u.parser.match[i + 1] >= 0 &&
               pictureWord(u.tok[i].text) && !keyword(u.tok[i].text) && u.tok[i].text != "LoadPictureFile";
    }

    std::vector<Reference> scan(const Unit &u) const;
};

std::vector<Reference> Scanner::scan(const Unit &u) const
{
    const std::vector<Token> &t = u.tok;
    const Parser &p = u.parser;
    std::vector<Reference> refs;
    // One flag per token: a string claimed by an earlier expression or pass is never reported
    // again, and the order of passes decides which claim wins.
    std::vector<bool> used(t.size(), false);

    // Records the names an expression gives. byExtension: found only because it ends
    // in ".bmp"; it must then name something besides the extension (file + ".bmp"
    // is a file, "120.BMP" a suffix).
    auto add = [&](size_t b, size_t e, const std::string &callee = {}, size_t index = 0, bool byExtension = false) {
        if (b >= e)
            return;
        const Pattern pat = p.concat(b, e);
        // Texts inside other calls (setPicture(ProgramPicture("x"))) are not this
        // expression's; their own call reports them.
        if (!pat.hasLiteral)
            return;
        // An expression whose strings were all claimed earlier adds nothing, such as an
        // initialiser already reported through a lookup call.
        bool fresh = false;
        for (size_t i = b; i < e; ++i)
            if (t[i].kind == Kind::Str && !used[i]) {
                used[i] = true;
                fresh = true;
            }
        if (!fresh)
            return;
        // Arguments of a call go through resolve(), so a call to a wrapper reports the names the
        // wrapper builds.
        const std::vector<Pattern> names = callee.empty() ? std::vector<Pattern>{pat} : resolve(callee, index, pat, 0);
        for (const Pattern &name : names) {
            if (name.literal.empty() || exportedFile(name.literal))
                continue;
            Reference r;
            r.shown = shownText(t, b, e);
            r.file = u.path;
            r.line = t[b].line;
            const std::string l = lower(name.literal);
            if (notAName(name.literal)) {
                // A picture file straight in the program folder ("\quexel_3.bmp").
                if (name.pieces.size() == 1 && l.size() > 1 && l[0] == '\\' &&
                    l.find_first_of("\\/", 1) == std::string::npos && endsWith(l, ".bmp")) {
                    r.path = true;
                    r.patterns = {name.literal.substr(1)};
                    refs.push_back(r);
                }
                continue;
            }
            if (byExtension && !hasLetters(name.literal))
                continue;
            r.patterns = name.expand();
            refs.push_back(r);
        }
    };

    for (size_t i = 0; i + 1 < t.size(); ++i) {
        // Arguments of a picture lookup.
        if (lookupCall(u, i)) {
            const size_t close = p.after(i + 1) - 1;
            const auto args = p.split(i + 2, close, ",");
            for (size_t j = 0; j < args.size(); ++j)
                add(args[j].first, args[j].second, t[i].text, j);
        }
        // A variable named for a picture, given a text.
        if (t[i].kind == Kind::Ident && pictureWord(t[i].text) && (i == 0 || (!p.is(i - 1, ".") && !p.is(i - 1, "->")))) {
            size_t k = i + 1;
            if (p.is(k, "[") && p.match[k] >= 0)
                k = p.after(k);
            if (p.is(k, "=") && !p.is(k + 1, "="))
                ++k;
            else if (!p.is(k, "{"))
                continue;
            if (p.is(k, "{") && p.match[k] >= 0) {
                for (const auto &[b, e] : p.split(k + 1, static_cast<size_t>(p.match[k]), ","))
                    add(b, e);
            } else {
                size_t e = k;
                while (e < t.size() && !p.is(e, ";") && !p.is(e, ",") && !p.closes(e))
                    e = p.opens(e) ? p.after(e) : e + 1;
                add(k, e);
            }
        }
    }
    // Tables of picture names.
    for (const TableField &f : fields) {
        // Finds declarations typed by a recorded struct, such as Entry table[] = {{"One",
        // "FirstPicture", false}}, and adds the item at the field's index from each innermost
        // brace group; here that is "FirstPicture".
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i].kind != Kind::Ident || t[i].text != f.structName)
                continue;
            size_t k = i + 1;
            // Skips the declarator, jumping over array bounds. Reaching '(' or ')' first means a
            // function or parameter, not an initialised table.
            while (k < t.size() && !p.is(k, "=") && !p.is(k, "{") && !p.is(k, ";") && !p.is(k, "(") &&
                   !p.is(k, ")"))
                k = p.is(k, "[") ? p.after(k) : k + 1;
            if (p.is(k, "="))
                ++k;
            if (!p.is(k, "{") || p.match[k] < 0)
                continue;
            // Rows are the brace groups with no braces inside.
            std::vector<size_t> stack{k};
            while (!stack.empty()) {
                const size_t open = stack.back();
                stack.pop_back();
                const size_t close = static_cast<size_t>(p.match[open]);
                bool leaf = true;
                for (size_t j = open + 1; j < close; ++j)
                    if (p.is(j, "{") && p.match[j] >= 0) {
                        leaf = false;
                        stack.push_back(j);
                        j = static_cast<size_t>(p.match[j]);
                    }
                if (!leaf)
                    continue;
                const auto items = p.split(open + 1, close, ",");
                if (f.index < items.size())
                    add(items[f.index].first, items[f.index].second);
            }
        }
    }
    // Anything else that ends in a picture file name.
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != Kind::Str || used[i])
            continue;
        const std::string l = lower(t[i].text);
        if (!endsWith(l, ".bmp") && !endsWith(l, ".bmp1"))
            continue;
        const auto [b, e] = p.around(i);
        add(b, e, {}, 0, true);
    }
    // A stable sort keeps the pass order among references on the same line.
    std::stable_sort(refs.begin(), refs.end(), [](const Reference &a, const Reference &b) { return a.line < b.line; });
    return refs;
}

} // namespace

std::vector<TableField> tableFields(const std::string &source)
{
    const Unit u("", source);
    return fieldsOf(u.tok, u.parser);
}

// The known fields are added after prepare(), so tables of structs declared in other files are
// read too.
std::vector<Reference> scanSource(const std::string &source, const std::string &file,
                                  const std::vector<TableField> &known)
{
    Scanner s;
    s.units.push_back(std::make_unique<Unit>(file, source));
    s.prepare();
    for (const TableField &f : known)
        s.fields.push_back(f);
    return s.scan(*s.units.front());
}

// Skips the top-level build*, tests and resources folders and hidden folders, names units by their
// path relative to root, and skips files that will not open. All units are prepared before any
// scan, so definitions in every file are known.
std::vector<Reference> scanTree(const std::string &root)
{
    Scanner s;
    const QString base = QString::fromStdString(root);
    QDirIterator it(base, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(base.size() + 1);
        const QString top = rel.section(QLatin1Char('/'), 0, 0);
        if (top.startsWith(QLatin1String("build")) || top == QLatin1String("tests") ||
            top == QLatin1String("resources") || top.startsWith(QLatin1Char('.')))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        s.units.push_back(std::make_unique<Unit>(rel.toStdString(), f.readAll().toStdString()));
    }
    s.prepare();
    std::vector<Reference> refs;
    for (const auto &u : s.units)
        for (Reference &r : s.scan(*u))
            refs.push_back(std::move(r));
    return refs;
}

} // namespace codescan
