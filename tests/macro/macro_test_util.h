// Helpers shared by the macro tests: UTF-8 literals to code page 932 and a
// small runner that reports the error text of a run.
#pragma once

#include <iconv.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "macro/macro_interpreter.h"

namespace tazel::test {

// Converts a UTF-8 literal to code page 932 with glibc iconv, independently of
// the program's own tables.
inline std::string Sjis(std::string_view utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv CP932 unavailable");
    std::string in(utf8);
    std::string out(in.size() * 2 + 4, '\0');
    char* src = in.data();
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) throw std::runtime_error("not convertible: " + in);
    out.resize(out.size() - dstLeft);
    return out;
}

// Runs `source` and answers the error message ("" when the run succeeded).
inline std::string RunMacro(TMacroInterpreter& z, std::string_view source) {
    z.SetSourceText(source);
    try {
        z.Execute();
    } catch (const EMacroError& e) {
        return e.what();
    }
    return {};
}

// Wraps statements in a program that declares the variables the tests use.
inline std::string Prog(std::string_view body) {
    return "VAR i, j, k, n: Integer; s, t: String; r: Real;\nBEGIN\n" + std::string(body) + "\nEND.";
}

inline std::int64_t IntVar(const TMacroInterpreter& z, std::string_view name) {
    const TMacroSymbol* s = z.FindSymbol(name);
    if (!s) throw std::runtime_error("no variable " + std::string(name));
    return s->Value.Int;
}

inline std::string StrVar(const TMacroInterpreter& z, std::string_view name) {
    const TMacroSymbol* s = z.FindSymbol(name);
    if (!s) throw std::runtime_error("no variable " + std::string(name));
    return s->Value.Str;
}

inline double RealVar(const TMacroInterpreter& z, std::string_view name) {
    const TMacroSymbol* s = z.FindSymbol(name);
    if (!s) throw std::runtime_error("no variable " + std::string(name));
    return s->Value.Real;
}

}  // namespace tazel::test
