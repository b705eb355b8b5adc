// The abbreviation expander: a parser into a tree of elements and groups,
// the snippets and implicit names laid over it, the repetitions unrolled
// with their numbering, and the result written with the usual layout
// (blocks on lines of their own, short runs of inline elements kept on one
// line).
#include "app/html/abbreviation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tazel {

namespace {

// Bounds that keep a mistyped abbreviation ("div*99999999", a thousand
// parentheses) from freezing the editor or eating its memory.
constexpr int kMaxRepeat = 100000;
// kMaxNodes and kMaxOutput are checked by TUnroller::Count while the result is built, and the
// output size again by TWriter::Put. kMaxDepth bounds both parenthesis recursion and chains of
// '>'.
constexpr std::size_t kMaxNodes = 20000;
constexpr std::size_t kMaxDepth = 200;
constexpr std::size_t kMaxOutput = 4 * 1024 * 1024;

// Thrown from the parser, the unroller and the writer. ExpandAbbreviation catches it and turns
// Message into the result's error text.
struct TAbbrevError {
    std::string Message;
};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCopy(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = Lower(c);
    return r;
}

// The name is lowered before the lookup, so "BR" matches "br". The lists are written in lower
// case.
bool OneOf(std::string_view name, std::initializer_list<std::string_view> list) {
    const std::string low = LowerCopy(name);
    return std::find(list.begin(), list.end(), low) != list.end();
}

// Void elements are written without a closing tag, and with " />" when Xhtml is set.
bool IsVoid(std::string_view name) {
    return OneOf(name, {"area", "base", "basefont", "br", "col", "command", "embed", "frame", "hr", "img", "input",
                        "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// The elements that stay on their parent's line (the phrasing elements of HTML 4).
bool IsInlineName(std::string_view name) {
    return OneOf(name, {"a",     "abbr",  "acronym", "applet", "b",    "basefont", "bdo",      "big",   "br",
                        "button", "cite", "code",    "del",    "dfn",  "em",       "font",     "i",     "iframe",
                        "img",   "input", "ins",     "kbd",    "label", "map",     "object",   "q",     "s",
                        "samp",  "select", "small",  "span",   "strike", "strong", "sub",      "sup",   "textarea",
                        "tt",    "u",     "var"});
}

// One of these left without a value is written with its own name as the value: "input[disabled]"
// gives disabled="disabled".
bool IsBooleanAttribute(std::string_view name) {
    return OneOf(name, {"contenteditable", "seamless", "async", "autofocus", "autoplay", "checked", "controls",
                        "defer", "disabled", "formnovalidate", "hidden", "ismap", "loop", "multiple", "muted",
                        "novalidate", "readonly", "required", "reversed", "selected", "typemustmatch"});
}

// ---------------------------------------------------------------- the tree

struct TAttr {
    std::string Name;
    std::string Value;  // still with its "$" numbering and "\" escapes
    // Set by the "name." form inside brackets. The attribute then gets its name as its value when
    // left empty.
    bool Boolean = false;
};

struct TNode {
    enum TKind { kElement, kGroup } Kind = kElement;
    std::string Name;
    std::vector<TAttr> Attrs;  // id and class in the order they were written
    // Unset means no braces at all, while an empty string is "{}". The unroller and DeepestLast
    // depend on this difference.
    std::optional<std::string> Text;
    // The count after '*'. A repeated node gets its own numbering counter.
    int Repeat = 0;  // 0: not repeated
    // Marks nodes produced by a snippet so that ApplySnippets never expands them again.
    bool FromSnippet = false;
    std::vector<std::unique_ptr<TNode>> Children;
};

using TNodeList = std::vector<std::unique_ptr<TNode>>;

// ---------------------------------------------------------------- parser

class TParser {
public:
    // The parser only views the text. Names, values and texts are copied into strings, so the
    // nodes do not depend on it once parsed.
    explicit TParser(std::string_view text) : s_(text) {}

    // ParseSequence stops at a ')'. One left over at the top level has no '(' and is reported.
    TNodeList ParseAll() {
        TNodeList nodes = ParseSequence(0);
        if (pos_ < s_.size()) Fail();
        return nodes;
    }

private:
    std::string_view s_;
    std::size_t pos_ = 0;

    bool AtEnd() const { return pos_ >= s_.size(); }
    char Peek() const { return AtEnd() ? '\0' : s_[pos_]; }

    // Example: "ab)" stops at the ')' with pos_ 2, so the message names column 3. Columns count
    // UTF-8 lead bytes, so a Japanese character counts once.
    [[noreturn]] void Fail() const {
        if (AtEnd()) throw TAbbrevError{"略記が途中で終わっています"};
        // Report the position in characters, not bytes.
        std::size_t column = 1;
        for (std::size_t i = 0; i < pos_; ++i)
            if ((static_cast<unsigned char>(s_[i]) & 0xC0) != 0x80) ++column;
        std::size_t len = 1;
        while (pos_ + len < s_.size() && (static_cast<unsigned char>(s_[pos_ + len]) & 0xC0) == 0x80) ++len;
        // A control character is named by its code, so the message stays one line.
        const auto first = static_cast<unsigned char>(s_[pos_]);
        std::string shown(s_.substr(pos_, len));
        // Example: "a\tb" fails at the tab, shown as "U+0009".
        if (first < 0x20 || first == 0x7F) {
            static const char hex[] = "0123456789ABCDEF";
            shown = std::string("U+00") + hex[first >> 4] + hex[first & 15];
        }
        throw TAbbrevError{"略記を読めません: " + std::to_string(column) + " 文字目の「" + shown + "」"};
    }

    // Bytes from 0x80 up are name characters, so UTF-8 names pass. '$', '@', ':', '!' and '-' are
    // too, which lets "item$@-", "a:link" and "!!!" read as names.
    static bool IsNameChar(char c) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) return true;
        if (u <= ' ' || u == 0x7F) return false;
        switch (c) {
            case '#': case '.': case '[': case ']': case '{': case '}': case '(': case ')': case '*': case '>':
            case '+': case '^': case '"': case '\'': case '=': case '\\': case '`':
                return false;
            default:
                return true;
        }
    }

    // May return an empty string. ParseItem decides whether an empty item is allowed.
    std::string ReadName() {
        const std::size_t start = pos_;
        while (!AtEnd() && IsNameChar(s_[pos_])) ++pos_;
        return std::string(s_.substr(start, pos_ - start));
    }

    // `parents` is the list new items go into. '>' moves into the last item's children, '+' stays,
    // and each '^' goes one level up but never above the root. Example: "div>p^span" puts p inside
    // div and span beside div.
    TNodeList ParseSequence(std::size_t depth) {
        if (depth > kMaxDepth) throw TAbbrevError{"略記の入れ子が深すぎます"};
        TNodeList root;
        std::vector<TNodeList*> parents{&root};
        for (;;) {
            std::unique_ptr<TNode> item = ParseItem(depth);
            TNode* last = item.get();
            parents.back()->push_back(std::move(item));
            if (AtEnd() || Peek() == ')') return root;
            const char op = Peek();
            if (op == '>') {
                ++pos_;
                // '>' chains do not recurse, so their depth is checked here against the same
                // bound.
                if (parents.size() > kMaxDepth) throw TAbbrevError{"略記の入れ子が深すぎます"};
                parents.push_back(&last->Children);
            } else if (op == '+') {
                ++pos_;
            } else if (op == '^') {
                while (Peek() == '^') {
                    ++pos_;
                    if (parents.size() > 1) parents.pop_back();
                }
            } else {
                Fail();
            }
            // A trailing operator is forgiven, as it is while an abbreviation is still being typed.
            if (AtEnd() || Peek() == ')') return root;
        }
    }

    // "*" without digits means 1 and "*0" is raised to 1. The bound is checked after each digit,
    // so `n` cannot overflow.
    int ReadCount() {
        long long n = 0;
        bool any = false;
        while (!AtEnd() && s_[pos_] >= '0' && s_[pos_] <= '9') {
            n = n * 10 + (s_[pos_] - '0');
            if (n > kMaxRepeat) throw TAbbrevError{"繰り返しの回数が多すぎます"};
            ++pos_;
            any = true;
        }
        return any ? static_cast<int>(std::max<long long>(n, 1)) : 1;
    }

    std::unique_ptr<TNode> ParseItem(std::size_t depth) {
        auto node = std::make_unique<TNode>();
        // A group. A missing ')' at the very end is accepted, as the abbreviation may still be
        // being typed. A group's '*' applies to all its items.
        if (Peek() == '(') {
            ++pos_;
            node->Kind = TNode::kGroup;
            node->Children = ParseSequence(depth + 1);
            if (Peek() == ')') ++pos_;
            else if (!AtEnd()) Fail();
            if (Peek() == '*') {
                ++pos_;
                node->Repeat = ReadCount();
            }
            return node;
        }
        node->Name = ReadName();
        // '*' is only taken after a name or another part, so "*3" alone fails. "a++b" fails at
        // column 3, an item with no part at all.
        bool any = !node->Name.empty();
        for (;;) {
            const char c = Peek();
            if (c == '#') {
                ++pos_;
                // A second '#' replaces the id in its first place.
                SetAttr(*node, "id", ReadName());
            } else if (c == '.') {
                ++pos_;
                AddClass(*node, ReadName());
            } else if (c == '[') {
                ++pos_;
                ReadAttributes(*node);
            } else if (c == '{') {
                ++pos_;
                // Several brace groups join: "p{a}{b}" has the text "ab".
                node->Text = node->Text.value_or("") + ReadText();
            } else if (c == '*' && any) {
                ++pos_;
                node->Repeat = ReadCount();
            } else {
                break;
            }
            any = true;
        }
        if (!any) Fail();
        return node;
    }

    // A repeated name replaces the earlier value in place, so attributes keep the order of their
    // first appearance.
    static void SetAttr(TNode& node, const std::string& name, std::string value, bool boolean = false) {
        for (TAttr& a : node.Attrs)
            if (a.Name == name) {
                a.Value = std::move(value);
                a.Boolean = boolean;
                return;
            }
        node.Attrs.push_back({name, std::move(value), boolean});
    }

    // Classes join with one space: ".a.b" gives "a b". An empty name adds nothing to an existing
    // class but creates an empty one, which later becomes a caret field.
    static void AddClass(TNode& node, const std::string& name) {
        for (TAttr& a : node.Attrs)
            if (a.Name == "class") {
                if (!name.empty()) a.Value += (a.Value.empty() ? "" : " ") + name;
                return;
            }
        node.Attrs.push_back({"class", name, false});
    }

    // The text between "{" and its "}": braces nest, "\" escapes the next
    // character (kept, and removed when the text is written).
    std::string ReadText() {
        // `depth` counts inner '{', so "{a{b}c}" keeps "a{b}c". Text with no closing brace runs to
        // the end.
        std::string text;
        int depth = 0;
        while (!AtEnd()) {
            const char c = s_[pos_++];
            if (c == '\\' && !AtEnd()) {
                text += c;
                text += s_[pos_++];
                continue;
            }
            if (c == '{') ++depth;
            if (c == '}' && depth-- == 0) return text;
            text += c;
        }
        return text;
    }

    // A backslash is kept with the character after it. Numbered removes it when writing. Without a
    // closing quote the value runs to the end.
    std::string ReadQuoted(char quote) {
        std::string value;
        while (!AtEnd() && s_[pos_] != quote) {
            if (s_[pos_] == '\\' && pos_ + 1 < s_.size()) value += s_[pos_++];
            value += s_[pos_++];
        }
        if (!AtEnd()) ++pos_;
        return value;
    }

    // Entries are separated by spaces or tabs and end at ']'. A missing ']' at the end is
    // accepted. A quoted name may contain blanks, as in ["data x"=1].
    void ReadAttributes(TNode& node) {
        for (;;) {
            while (!AtEnd() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
            if (AtEnd()) return;
            if (s_[pos_] == ']') {
                ++pos_;
                return;
            }
            std::string name;
            if (Peek() == '"' || Peek() == '\'') {
                const char q = s_[pos_++];
                name = ReadQuoted(q);
            } else {
                while (!AtEnd() && s_[pos_] != '=' && s_[pos_] != ']' && s_[pos_] != ' ' && s_[pos_] != '\t')
                    name += s_[pos_++];
            }
            bool boolean = false;
            // "disabled." marks a boolean attribute. A name that is only "." stays as it is.
            if (name.size() > 1 && name.back() == '.') {
                name.pop_back();
                boolean = true;
            }
            // "[=x]" has no name and fails here.
            if (name.empty()) Fail();
            std::string value;
            // The value may be quoted, in braces or bare up to a blank or ']'. No '=' leaves it
            // empty, which later becomes a caret field.
            if (Peek() == '=') {
                ++pos_;
                if (Peek() == '"' || Peek() == '\'') {
                    const char q = s_[pos_++];
                    value = ReadQuoted(q);
                } else if (Peek() == '{') {
                    ++pos_;
                    value = ReadText();
                } else {
                    while (!AtEnd() && s_[pos_] != ']' && s_[pos_] != ' ' && s_[pos_] != '\t') {
                        if (s_[pos_] == '\\' && pos_ + 1 < s_.size()) value += s_[pos_++];
                        value += s_[pos_++];
                    }
                }
            }
            // class goes through AddClass, so "p.a[class=b]" gives "a b".
            if (name == "class") {
                AddClass(node, value);
            } else {
                SetAttr(node, name, std::move(value), boolean);
            }
        }
    }
};

// ---------------------------------------------------------------- snippets

struct TSnippet {
    std::string_view Name;
    std::string_view Body;  // an abbreviation; ${lang} and ${charset} are filled in
};

#define TAZEL_VIEWPORT "meta[name=viewport content=\"width=device-width, initial-scale=1.0\"]"
// The viewport text is shared by "meta:vp" and the document snippets. kDocument's substr(4) drops
// "!!!+", so "doc" has no document type.
constexpr std::string_view kViewport = TAZEL_VIEWPORT;
// "!" and "html:5"; "doc" is the same without the document type.
constexpr std::string_view kDocument =
    "!!!+html[lang=${lang}]>(head>meta[charset=${charset}]+" TAZEL_VIEWPORT "+title{Document})+body";
#undef TAZEL_VIEWPORT

// The snippets of Emmet's HTML vocabulary that a page author meets daily.
// "!!!", "c", "cc:ie" and "cc:noie" are not elements: see RawOf.
constexpr std::array kSnippets = {
    TSnippet{"a", "a[href]"},
    TSnippet{"a:link", "a[href=http://]"},
    TSnippet{"a:mail", "a[href=mailto:]"},
    TSnippet{"a:tel", "a[href=tel:+]"},
    TSnippet{"abbr", "abbr[title]"},
    TSnippet{"acr", "acronym[title]"},
    TSnippet{"acronym", "acronym[title]"},
    TSnippet{"base", "base[href]"},
    TSnippet{"bdo", "bdo[dir]"},
    TSnippet{"bdo:r", "bdo[dir=rtl]"},
    TSnippet{"bdo:l", "bdo[dir=ltr]"},
    TSnippet{"link", "link[rel=stylesheet href]"},
    TSnippet{"link:css", "link[rel=stylesheet href=style.css]"},
    TSnippet{"link:print", "link[rel=stylesheet href=print.css media=print]"},
    TSnippet{"link:favicon", "link[rel=\"shortcut icon\" href=favicon.ico type=image/x-icon]"},
    TSnippet{"link:mf", "link[rel=manifest href=manifest.json]"},
    TSnippet{"link:touch", "link[rel=apple-touch-icon href=favicon.png]"},
    TSnippet{"link:rss", "link[rel=alternate href=rss.xml type=application/rss+xml title=RSS]"},
    TSnippet{"link:atom", "link[rel=alternate href=atom.xml type=application/atom+xml title=Atom]"},
    TSnippet{"link:im", "link[rel=import href=component.html]"},
    TSnippet{"meta:utf", "meta[http-equiv=Content-Type content=\"text/html;charset=UTF-8\"]"},
    TSnippet{"meta:vp", kViewport},
    TSnippet{"meta:compat", "meta[http-equiv=X-UA-Compatible content=\"IE=7\"]"},
    TSnippet{"meta:edge", "meta[http-equiv=X-UA-Compatible content=\"ie=edge\"]"},
    TSnippet{"meta:redirect", "meta[http-equiv=refresh content=\"0; url=http://example.com\"]"},
    TSnippet{"meta:kw", "meta[name=keywords content]"},
    TSnippet{"meta:desc", "meta[name=description content]"},
    TSnippet{"script:src", "script[src]"},
    TSnippet{"script:module", "script[type=module src]"},
    TSnippet{"img", "img[src alt]"},
    TSnippet{"img:s", "img[src alt srcset]"},
    TSnippet{"img:z", "img[src alt sizes srcset]"},
    TSnippet{"src", "source"},
    TSnippet{"src:sc", "source[src type]"},
    TSnippet{"iframe", "iframe[src frameborder=0]"},
    TSnippet{"ifr", "iframe[src frameborder=0]"},
    TSnippet{"embed", "embed[src type]"},
    TSnippet{"emb", "embed[src type]"},
    TSnippet{"object", "object[data type]"},
    TSnippet{"obj", "object[data type]"},
    TSnippet{"param", "param[name value]"},
    TSnippet{"map", "map[name]"},
    TSnippet{"area", "area[shape coords href alt]"},
    TSnippet{"form", "form[action]"},
    TSnippet{"form:get", "form[action method=get]"},
    TSnippet{"form:post", "form[action method=post]"},
    TSnippet{"label", "label[for]"},
    TSnippet{"input", "input[type=text]"},
    TSnippet{"inp", "input[type=text name id]"},
    TSnippet{"input:h", "input[type=hidden name]"},
    TSnippet{"input:hidden", "input[type=hidden name]"},
    TSnippet{"input:t", "input[type=text name id]"},
    TSnippet{"input:text", "input[type=text name id]"},
    TSnippet{"input:search", "input[type=search name id]"},
    TSnippet{"input:email", "input[type=email name id]"},
    TSnippet{"input:url", "input[type=url name id]"},
    TSnippet{"input:p", "input[type=password name id]"},
    TSnippet{"input:password", "input[type=password name id]"},
    TSnippet{"input:datetime", "input[type=datetime name id]"},
    TSnippet{"input:date", "input[type=date name id]"},
    TSnippet{"input:datetime-local", "input[type=datetime-local name id]"},
    TSnippet{"input:month", "input[type=month name id]"},
    TSnippet{"input:week", "input[type=week name id]"},
    TSnippet{"input:time", "input[type=time name id]"},
    TSnippet{"input:tel", "input[type=tel name id]"},
    TSnippet{"input:number", "input[type=number name id]"},
    TSnippet{"input:color", "input[type=color name id]"},
    TSnippet{"input:c", "input[type=checkbox name id]"},
    TSnippet{"input:checkbox", "input[type=checkbox name id]"},
    TSnippet{"input:r", "input[type=radio name id]"},
    TSnippet{"input:radio", "input[type=radio name id]"},
    TSnippet{"input:range", "input[type=range name id]"},
    TSnippet{"input:f", "input[type=file name id]"},
    TSnippet{"input:file", "input[type=file name id]"},
    TSnippet{"input:s", "input[type=submit value]"},
    TSnippet{"input:submit", "input[type=submit value]"},
    TSnippet{"input:i", "input[type=image src alt]"},
    TSnippet{"input:image", "input[type=image src alt]"},
    TSnippet{"input:b", "input[type=button value]"},
    TSnippet{"input:button", "input[type=button value]"},
    TSnippet{"input:reset", "input[type=reset value]"},
    TSnippet{"select", "select[name id]"},
    TSnippet{"select:d", "select[name id disabled.]"},
    TSnippet{"opt", "option[value]"},
    TSnippet{"option", "option[value]"},
    TSnippet{"textarea", "textarea[name id]"},
    TSnippet{"tarea", "textarea[name id]"},
    TSnippet{"menu:c", "menu[type=context]"},
    TSnippet{"menu:t", "menu[type=toolbar]"},
    TSnippet{"video", "video[src]"},
    TSnippet{"audio", "audio[src]"},
    TSnippet{"html:xml", "html[xmlns=http://www.w3.org/1999/xhtml]"},
    TSnippet{"kg", "keygen"},
    TSnippet{"cmd", "command"},
    TSnippet{"btn", "button"},
    TSnippet{"btn:s", "button[type=submit]"},
    TSnippet{"btn:r", "button[type=reset]"},
    TSnippet{"btn:b", "button[type=button]"},
    TSnippet{"btn:d", "button[disabled.]"},
    TSnippet{"button:s", "button[type=submit]"},
    TSnippet{"button:r", "button[type=reset]"},
    TSnippet{"button:b", "button[type=button]"},
    TSnippet{"button:d", "button[disabled.]"},
    TSnippet{"fst", "fieldset"},
    TSnippet{"fset", "fieldset"},
    TSnippet{"bq", "blockquote"},
    TSnippet{"fig", "figure"},
    TSnippet{"figc", "figcaption"},
    TSnippet{"pic", "picture"},
    TSnippet{"cap", "caption"},
    TSnippet{"colg", "colgroup"},
    TSnippet{"optg", "optgroup"},
    TSnippet{"leg", "legend"},
    TSnippet{"sect", "section"},
    TSnippet{"art", "article"},
    TSnippet{"hdr", "header"},
    TSnippet{"ftr", "footer"},
    TSnippet{"adr", "address"},
    TSnippet{"dlg", "dialog"},
    TSnippet{"str", "strong"},
    TSnippet{"prog", "progress"},
    TSnippet{"mn", "main"},
    TSnippet{"tem", "template"},
    TSnippet{"datal", "datalist"},
    TSnippet{"out", "output"},
    TSnippet{"det", "details"},
    TSnippet{"sum", "summary"},
    TSnippet{"doc", kDocument.substr(4)},
    TSnippet{"!", kDocument},
    TSnippet{"html:5", kDocument},
};

// An exact, case-sensitive match; the first entry with the name wins.
const TSnippet* FindSnippet(std::string_view name) {
    for (const TSnippet& s : kSnippets)
        if (s.Name == name) return &s;
    return nullptr;
}

// Nodes that are written as they are rather than as elements: the document
// type and comments, with the place their content goes.
struct TRaw {
    // Open and Close are written around the node's text and children.
    std::string_view Name, Open, Close;
    bool Block;  // on a line of its own
};
constexpr std::array kRaws = {
    TRaw{"!!!", "<!DOCTYPE html>", "", true},
    TRaw{"c", "<!-- ", " -->", false},
    TRaw{"cc:ie", "<!--[if IE]>", "<![endif]-->", false},
    TRaw{"cc:noie", "<!--[if !IE]><!-->", "<!--<![endif]-->", false},
};

// Raw names are looked up after snippets, so "!" first becomes "!!!+html…" and its "!!!" part is
// then written as the document type.
const TRaw* FindRaw(std::string_view name) {
    for (const TRaw& r : kRaws)
        if (r.Name == name) return &r;
    return nullptr;
}

// Values are put in double quotes so a value stays one attribute value when the snippet body is
// parsed. Example: Lang "ja" gives html[lang="ja"].
std::string FillVariables(std::string_view body, const TAbbreviationOptions& options) {
    std::string out;
    for (std::size_t i = 0; i < body.size();) {
        if (body.substr(i, 7) == "${lang}") {
            out += "\"" + options.Lang + "\"";
            i += 7;
        } else if (body.substr(i, 10) == "${charset}") {
            out += "\"" + options.Charset + "\"";
            i += 10;
        } else {
            out += body[i++];
        }
    }
    return out;
}

// Follows the last children down but stops above an element with text. In the "!" snippet, html's
// last child is body, so "!>p" puts p in body; a last child like title{Document} is not entered.
TNode* DeepestLast(TNode* node) {
    while (!node->Children.empty()) {
        TNode* last = node->Children.back().get();
        if (last->Kind == TNode::kElement && last->Text) break;
        node = last;
    }
    return node;
}

// Replaces every element named after a snippet by the snippet's nodes (a
// group, so a repetition covers them all); what the abbreviation adds (id,
// classes, attributes, text) goes to the snippet's last element, its
// children to that element's deepest last descendant.
void MarkFromSnippet(TNodeList& nodes) {
    // Marks a whole snippet body, its children included.
    for (auto& n : nodes) {
        n->FromSnippet = true;
        MarkFromSnippet(n->Children);
    }
}

void ApplySnippets(TNodeList& nodes, const TAbbreviationOptions& options) {
    for (std::unique_ptr<TNode>& slot : nodes) {
        TNode& node = *slot;
        // Children are expanded first, so children moved into a snippet are already final.
        ApplySnippets(node.Children, options);
        // Without the FromSnippet check, the snippet "a", whose body is "a[href]", would expand
        // forever.
        if (node.Kind != TNode::kElement || node.FromSnippet) continue;
        const TSnippet* snippet = FindSnippet(node.Name);
        if (!snippet) continue;
        // Each use parses the snippet body afresh, with the options filled in.
        TNodeList body = TParser(FillVariables(snippet->Body, options)).ParseAll();
        // A snippet's own elements are final: "a" inside the snippet "a" is not expanded again.
        MarkFromSnippet(body);
        if (body.empty()) continue;
        // The target is the body's last node, reached through the last items of any groups.
        TNode* target = body.back().get();
        while (target->Kind == TNode::kGroup && !target->Children.empty()) target = target->Children.back().get();
        // The abbreviation's attributes go onto the snippet's. Example: "img[alt=Logo]" replaces
        // the empty alt, while "input[type]" keeps type=text, since an empty non-boolean value
        // does not override. "a.x" adds class="x" after href.
        for (TAttr& a : node.Attrs) {
            if (a.Name == "class") {
                bool merged = false;
                for (TAttr& t : target->Attrs)
                    if (t.Name == "class") {
                        if (!a.Value.empty()) t.Value += (t.Value.empty() ? "" : " ") + a.Value;
                        merged = true;
                    }
                if (!merged) target->Attrs.push_back(std::move(a));
                continue;
            }
            auto same = std::find_if(target->Attrs.begin(), target->Attrs.end(),
                                     [&](const TAttr& t) { return t.Name == a.Name; });
            if (same == target->Attrs.end()) {
                target->Attrs.push_back(std::move(a));
            } else if (!a.Value.empty() || a.Boolean) {
                *same = std::move(a);
            }
        }
        // Children go to DeepestLast of the target, the text to the target itself.
        if (node.Text) target->Text = node.Text;
        TNode* inner = DeepestLast(target);
        for (auto& child : node.Children) inner->Children.push_back(std::move(child));
        auto group = std::make_unique<TNode>();
        group->Kind = TNode::kGroup;
        // The repetition moves onto the wrapping group, so "link:css*2" repeats the whole snippet.
        group->Repeat = node.Repeat;
        group->Children = std::move(body);
        group->FromSnippet = true;
        slot = std::move(group);
    }
}

// ---------------------------------------------------------------- unrolled output tree

struct TOut {
    // The expanded form: names and values final, repetitions unrolled, no groups left.
    enum TKind { kElement, kText, kRaw } Kind = kElement;
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Attrs;
    std::string Text;      // text node
    // Points into the static kRaws table.
    const TRaw* Raw = nullptr;
    std::vector<TOut> Children;
    bool Inline = false;  // stays on its parent's line unless something breaks it
    // Cached by the writer's static, const helpers (hence mutable), so nested lists are not
    // examined again for each ancestor.
    mutable signed char ChildOnOwnLine = -1;  // whether a child starts a line; -1: not yet known
};

// Index counts from 0 within the nearest repetition. The default {0, 1} makes "$" outside any
// repetition give 1.
struct TCounter {
    int Index = 0;
    int Count = 1;
};

// "$" runs become the number of the nearest repetition ("$$" pads to two
// digits, "@-" counts down, "@N" starts at N); "\" keeps the next character.
std::string Numbered(std::string_view raw, TCounter counter) {
    std::string out;
    for (std::size_t i = 0; i < raw.size();) {
        const char c = raw[i];
        if (c == '\\' && i + 1 < raw.size()) {
            out += raw[i + 1];
            i += 2;
            continue;
        }
        if (c != '$') {
            out += c;
            ++i;
            continue;
        }
        std::size_t width = 0;
        while (i < raw.size() && raw[i] == '$') ++width, ++i;
        bool reverse = false;
        long long base = 1;
        if (i < raw.size() && raw[i] == '@') {
            std::size_t j = i + 1;
            if (j < raw.size() && raw[j] == '-') reverse = true, ++j;
            long long n = 0;
            bool digits = false;
            while (j < raw.size() && raw[j] >= '0' && raw[j] <= '9') {
                // Digits past this size are consumed but ignored, so the base stays below about
                // 10^10 and the sum cannot overflow.
                if (n < 1000000000) n = n * 10 + (raw[j] - '0');
                digits = true;
                ++j;
            }
            if (digits) base = n;
            i = j;
        }
        const long long value = reverse ? base + counter.Count - 1 - counter.Index : base + counter.Index;
        std::string digits = std::to_string(value);
        // The padding width is capped at 64 so a long run of '$' cannot blow up the output.
        if (width > 64) width = 64;
        if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
        out += digits;
    }
    return out;
}

// Turns the parsed tree into TOut nodes. It unrolls repetitions, gives nameless elements their
// implicit names, applies numbering, and counts what it makes.
class TUnroller {
public:

    std::vector<TOut> Run(const TNodeList& nodes) {
        std::vector<TOut> out;
        Add(nodes, "", TCounter{}, out);
        return out;
    }

private:
    std::size_t made_ = 0;
    std::size_t bytes_ = 0;

    // Counts a node and the bytes it will write, so that a large result is
    // refused before it is built.
    void Count(std::size_t bytes = 0) {
        // Throws as soon as either total passes its limit, before the oversized tree is finished.
        bytes_ += bytes;
        if (++made_ > kMaxNodes || bytes_ > kMaxOutput) throw TAbbrevError{"略記の展開結果が大きすぎます"};
    }

    // Example: ".x" under ul becomes li, under em becomes span, and at the top, with no parent
    // name, becomes div.
    static std::string ImplicitName(std::string_view parent) {
        const std::string p = LowerCopy(parent);
        if (p == "ul" || p == "ol") return "li";
        if (p == "table" || p == "tbody" || p == "thead" || p == "tfoot") return "tr";
        if (p == "tr") return "td";
        if (p == "select" || p == "optgroup") return "option";
        if (IsInlineName(p)) return "span";
        return "div";
    }

    // A repeated node numbers with its own {i, times}, others with the nearest enclosing counter.
    // Groups are flattened into `out` with the real parent's name, so "ul>(.a+.b)*2" gives four
    // li.
    void Add(const TNodeList& nodes, const std::string& parentName, TCounter counter, std::vector<TOut>& out) {
        for (const auto& node : nodes) {
            const int times = node->Repeat > 0 ? node->Repeat : 1;
            for (int i = 0; i < times; ++i) {
                const TCounter mine = node->Repeat > 0 ? TCounter{i, times} : counter;
                if (node->Kind == TNode::kGroup) {
                    Add(node->Children, parentName, mine, out);
                    continue;
                }
                TOut o;
                // Example: "c{note}" gives "<!-- note -->". Children are written inside the raw
                // node.
                if (const TRaw* raw = FindRaw(node->Name)) {
                    Count(raw->Open.size() + raw->Close.size());
                    o.Kind = TOut::kRaw;
                    o.Raw = raw;
                    o.Inline = !raw->Block;
                    if (node->Text) o.Children.push_back(TextNode(*node->Text, mine));
                    Add(node->Children, parentName, mine, o.Children);
                    out.push_back(std::move(o));
                    continue;
                }
                // A bare "{hi}" is text only. Its children, if any, go to the same level.
                if (node->Name.empty() && node->Attrs.empty()) {
                    // "{text}" alone is text, without a tag.
                    out.push_back(TextNode(node->Text.value_or(""), mine));
                    Add(node->Children, parentName, mine, out);
                    continue;
                }
                // The name is numbered too: "h$*3" gives h1, h2 and h3.
                o.Name = node->Name.empty() ? ImplicitName(parentName) : Numbered(node->Name, mine);
                o.Inline = IsInlineName(o.Name);
                for (const TAttr& a : node->Attrs) {
                    std::string value = Numbered(a.Value, mine);
                    if (value.empty() && (a.Boolean || IsBooleanAttribute(a.Name))) value = a.Name;
                    o.Attrs.emplace_back(Numbered(a.Name, mine), std::move(value));
                }
                // An estimate of the written bytes: "<", name, ">" and "</", name, ">" give 2·name
                // + 5, and each ' name=""' adds name + value + 4.
                std::size_t bytes = 2 * o.Name.size() + 5;
                for (const auto& [name, value] : o.Attrs) bytes += name.size() + value.size() + 4;
                Count(bytes);
                if (node->Text) o.Children.push_back(TextNode(*node->Text, mine));
                Add(node->Children, o.Name, mine, o.Children);
                out.push_back(std::move(o));
            }
        }
    }

    // Text is always inline and numbered like a value, with its escapes removed.
    TOut TextNode(const std::string& raw, TCounter counter) {
        TOut t;
        t.Kind = TOut::kText;
        t.Inline = true;
        t.Text = Numbered(raw, counter);
        Count(t.Text.size());
        return t;
    }
};

// ---------------------------------------------------------------- writer

class TWriter {
public:
    // Writes the TOut tree into one string. The first empty attribute value or empty content
    // becomes the caret place.
    explicit TWriter(const TAbbreviationOptions& options) : options_(options) {}

    TAbbreviationResult Write(const std::vector<TOut>& nodes) {
        WriteList(nodes, 0, true, false);
        TAbbreviationResult r;
        r.Ok = true;
        // Without an empty field the caret goes to the end. Example: "p" gives "<p></p>" with the
        // caret at 3, between the tags.
        r.Caret = caret_.value_or(out_.size());
        r.Text = std::move(out_);
        return r;
    }

private:
    const TAbbreviationOptions& options_;
    std::string out_;
    std::optional<std::size_t> caret_;

    void Put(std::string_view s) {
        out_ += s;
        // Checked after appending, so the text is at most one piece over when the throw ends the
        // expansion.
        if (out_.size() > kMaxOutput) throw TAbbrevError{"略記の展開結果が大きすぎます"};
    }
    void Field() {
        // Only the first field is kept; later empty places do not move the caret.
        if (!caret_) caret_ = out_.size();
    }
    // Each new line gets LineBreak, then LinePrefix, then Indent repeated `level` times.
    void NewLine(std::size_t level) {
        Put(options_.LineBreak);
        Put(options_.LinePrefix);
        for (std::size_t i = 0; i < level; ++i) Put(options_.Indent);
    }

    static bool IsInlineElement(const TOut& n) { return n.Kind == TOut::kElement && n.Inline; }

    // Which of the siblings start a line of their own.
    static std::vector<char> OwnLines(const std::vector<TOut>& items, bool top) {
        const std::size_t n = items.size();
        std::vector<char> own(n, 0);
        if (n == 0) return own;
        // Runs of inline elements side by side: three or more go on lines of their own.
        std::vector<std::size_t> run(n, 0);
        for (std::size_t i = 0; i < n;) {
            std::size_t j = i;
            while (j < n && IsInlineElement(items[j])) ++j;
            for (std::size_t k = i; k < j; ++k) run[k] = j - i;
            i = j == i ? i + 1 : j;
        }
        bool anyBlock = false;
        for (const TOut& t : items) anyBlock = anyBlock || !t.Inline;
        for (std::size_t i = 0; i < n; ++i) {
            const TOut& node = items[i];
            if (top && i == 0) continue;
            bool mine = false;
            if (node.Kind == TOut::kText) {
                const bool textBefore = i > 0 && items[i - 1].Kind == TOut::kText;
                const bool textAfter = i + 1 < n && items[i + 1].Kind == TOut::kText;
                mine = textBefore || textAfter || node.Text.find('\n') != std::string::npos;
            }
            if (!mine) mine = !node.Inline || (i == 0 ? anyBlock : !items[i - 1].Inline);
            if (!mine) mine = run[i] >= 3;
            if (!mine) mine = ChildOnOwnLine(node);
            own[i] = mine;
        }
        return own;
    }

    // An inline element whose content breaks lines, such as "span>div", itself starts a line.
    static bool ChildOnOwnLine(const TOut& node) {
        if (node.ChildOnOwnLine < 0) {
            const std::vector<char> own = OwnLines(node.Children, false);
            node.ChildOnOwnLine = std::find(own.begin(), own.end(), 1) != own.end();
        }
        return node.ChildOnOwnLine;
    }

    // Writes siblings at `level`; returns whether any went on a line of its own.
    bool WriteList(const std::vector<TOut>& items, std::size_t level, bool top, bool forceFirst) {
        bool any = false;
        const std::vector<char> own = OwnLines(items, top);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if ((forceFirst && i == 0) || own[i]) {
                NewLine(level);
                any = true;
            }
            WriteNode(items[i], level);
        }
        return any;
    }

    void WriteNode(const TOut& node, std::size_t level) {
        if (node.Kind == TOut::kText) {
            Put(node.Text);
            return;
        }
        if (node.Kind == TOut::kRaw) {
            Put(node.Raw->Open);
            // A block raw node (the document type) writes its children at its own level, with no
            // closing text.
            if (node.Raw->Block) {
                WriteList(node.Children, level, false, false);
                return;
            }
            // An empty raw node holds the caret between its parts: "c" gives "<!--  -->" with the
            // caret in the middle.
            if (node.Children.empty()) {
                Field();
            } else if (WriteList(node.Children, level + 1, false, false)) {
                NewLine(level);
            }
            Put(node.Raw->Close);
            return;
        }
        Put("<");
        Put(node.Name);
        for (const auto& [name, value] : node.Attrs) {
            Put(" ");
            Put(name);
            Put("=\"");
            if (value.empty()) Field();
            Put(value);
            Put("\"");
        }
        // A void element gets no closing tag. Children it was given are written after it at the
        // same level.
        if (IsVoid(node.Name)) {
            Put(options_.Xhtml ? " />" : ">");
            WriteList(node.Children, level, false, false);
            return;
        }
        Put(">");
        const std::string low = LowerCopy(node.Name);
        // body always opens a new line. An empty body gets an indented empty line holding the
        // caret, then its closing tag on the next line.
        const bool body = low == "body";
        // The children of html stay at its own level.
        const std::size_t inner = low == "html" ? level : level + 1;
        if (node.Children.empty()) {
            if (body) NewLine(inner);
            Field();
            if (body) NewLine(level);
        } else if (WriteList(node.Children, inner, false, body)) {
            NewLine(level);
        }
        Put("</");
        Put(node.Name);
        Put(">");
    }
};

}  // namespace

// The stages run in order: parse, apply snippets, unroll, write. A TAbbrevError thrown by any
// stage becomes the result's Error, and nothing from the failed attempt is kept.
TAbbreviationResult ExpandAbbreviation(std::string_view abbreviation, const TAbbreviationOptions& options) {
    TAbbreviationResult failed;
    try {
        if (abbreviation.empty()) throw TAbbrevError{"展開する略記がありません"};
        TNodeList nodes = TParser(abbreviation).ParseAll();
        ApplySnippets(nodes, options);
        std::vector<TOut> tree = TUnroller().Run(nodes);
        return TWriter(options).Write(tree);
    } catch (const TAbbrevError& e) {
        failed.Error = e.Message;
    }
    return failed;
}

// Scans the line up to `end`, moving the start past every tag and blank. Example: "<p>ul>li*2"
// with end 10 starts at 3, and "x<3" starts at 2, since "<3" is no tag.
std::size_t AbbreviationStart(std::string_view line, std::size_t end) {
    end = std::min(end, line.size());
    std::size_t start = 0;
    for (std::size_t i = 0; i < end;) {
        const char c = line[i];
        if (c == '<' && i + 1 < end) {
            // A tag: the abbreviation starts after its ">".
            const char n = line[i + 1];
            // Only '<' followed by a letter, '/', '!' or '?' opens a tag. Quoted '>' inside it
            // does not close it.
            if ((n >= 'a' && n <= 'z') || (n >= 'A' && n <= 'Z') || n == '/' || n == '!' || n == '?') {
                char quote = 0;
                std::size_t j = i + 1;
                for (; j < end; ++j) {
                    if (quote) {
                        if (line[j] == quote) quote = 0;
                    } else if (line[j] == '"' || line[j] == '\'') {
                        quote = line[j];
                    } else if (line[j] == '>') {
                        break;
                    }
                }
                // The caret is inside a tag, so the abbreviation is empty (start equals end).
                if (j >= end) return end;  // inside a tag: nothing to expand
                start = j + 1;
                i = j + 1;
                continue;
            }
        }
        if (c == ' ' || c == '\t' || c == '<') {
            start = i + 1;
            ++i;
            continue;
        }
        if (c == '[' || c == '{') {
            // Blanks inside brackets and braces are part of the abbreviation.
            const char close = c == '[' ? ']' : '}';
            char quote = 0;
            std::size_t j = i + 1;
            for (; j < end; ++j) {
                // Inside braces a backslash skips the next character. Inside brackets quotes hide
                // ']' and blanks. Example: "a[title='x y']" stays one abbreviation.
                if (line[j] == '\\' && c == '{') {
                    ++j;
                    continue;
                }
                if (quote) {
                    if (line[j] == quote) quote = 0;
                } else if (c == '[' && (line[j] == '"' || line[j] == '\'')) {
                    quote = line[j];
                } else if (line[j] == close) {
                    break;
                }
            }
            // An unclosed bracket or brace runs to `end`, so the start stays before it.
            i = j + 1;
            continue;
        }
        ++i;
    }
    return std::min(start, end);
}

}  // namespace tazel
