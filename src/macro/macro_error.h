// Errors that stop a macro run. The texts are code page 932, like every
// String a macro handles (the token in brackets comes from the macro source
// and the host's own messages come through ErrorProc as macro Strings), so
// the user interface converts them at its border as it does document text.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tazel {

enum class TMacroMsg {
    SyntaxError,         // 文法エラーです[%s]
    VarTypeMismatch,     // 変数の型が違います[%s]
    FuncTypeMismatch,    // 関数の戻り値の型が違います[%s]
    Undefined,           // 変数または関数は定義されていません[%s]
    UnknownBuiltInFunc,  // 未宣言の組み込み関数です[%s]
    UnknownBuiltInProc,  // 未宣言の組み込み手続きです[%s]
    NoRightParen,        // 右括弧がありません
    ReadOnlyAssign,      // 読取専用オブジェクトには代入できません[%s]
    BadExpression,       // 式が不正です[%s]
    NoEnd,               // endがありません[%s]
    NoOf,                // ofがありません[%s]
    DuplicateName,       // 変数/定数名の重複定義[%s]
    DuplicateParam,      // 仮引数名の重複定義[%s]
    DefinitionError,     // 定義エラーです
    DuplicateRoutine,    // 手続き/関数の重複宣言[%s]
    Stopped,             // 実行を中断しました
    // Faults the run must survive rather than crash on:
    DivisionByZero,      // ゼロで除算しました[%s]  ("div" or "mod")
    TooDeep,             // 入れ子が深すぎます
    NotInteger,          // 整数に変換できません[%s]  (a Real beyond the 64-bit range)
    StringTooLong,       // 文字列が長すぎます
    AlreadyRunning,      // マクロを実行中です
    HostError,           // 手続き/関数のエラーです[%s]  (host code, no message given)
    HostMessage,         // the host's own text from ErrorProc
};

// The message text (code page 932) with `arg` in place of its "%s".
std::string MacroMessage(TMacroMsg id, std::string_view arg = {});

class EMacroError : public std::runtime_error {
public:
    explicit EMacroError(TMacroMsg id, std::string_view arg = {})
        : std::runtime_error(MacroMessage(id, arg)), id_(id) {}
    // A message supplied by the host.
    static EMacroError FromHost(const std::string& message) { return EMacroError(message); }

    TMacroMsg Id() const noexcept { return id_; }
    // Where in the macro source the run was when the error came: the start
    // of the statement (or declaration) being run, 1-based; 0 when the
    // error belongs to no one place (a missing "end", a stopped run).
    int Line() const noexcept { return line_; }
    int Column() const noexcept { return column_; }
    void SetPosition(int line, int column) noexcept {
        line_ = line;
        column_ = column;
    }

private:
    explicit EMacroError(const std::string& message)
        : std::runtime_error(message), id_(TMacroMsg::HostMessage) {}
    TMacroMsg id_;
    int line_ = 0;
    int column_ = 0;
};

}  // namespace tazel
