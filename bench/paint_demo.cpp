// A window with the editor widget showing an HTML file with Japanese text,
// line numbers, the ruler, marks and a selection: for looking at the widget
// by eye (and for screenshots). Optional argument: a file to show instead.
#include <QApplication>
#include <QFile>

#include "paint_html.h"
#include "ui/editor_widget.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tazel::TEditorWidget w;
    tazel::TEditorFountain fountain;
    // The fountain is a local of main, passed to the widget by address, and is given the HTML
    // colours before the widget gets it.
    tazel::bench::SetUpHtmlColours(fountain);
    w.SetFountain(&fountain);
    tazel::TEditorView& v = w.View();
    v.Leftbar.SetVisible(true);
    v.Ruler.SetVisible(true);
    for (tazel::TEditorMark* m : {&v.Marks.EofMark, &v.Marks.RetMark, &v.Marks.WrapMark, &v.Marks.Underline}) {
        m->SetVisible(true);
        m->SetColor(tazel::clGray);
    }
    // The page below has a full-width space, tab-indented lines, brackets and digits, so each of
    // these extra marks has something to draw.
    v.ExMarks.SpaceMark.SetVisible(true);
    v.ExMarks.DBSpaceMark.SetVisible(true);
    v.ExMarks.TabMark.SetVisible(true);
    v.ExMarks.ParenMark.SetVisible(true);
    v.ExMarks.ParenMark.SetColor(tazel::clYellow);
    v.ExMarks.DigitLine.SetVisible(true);
    v.ExMarks.DigitLine.SetColor(0xE0FFE0);
    v.VerticalLines.Add().SetPosition(80);
    // The built-in page is written here in UTF-8 and turned into code page 932 bytes, the form the
    // editor's lines are given in; every row ends in CR LF.
    std::string text = tazel::Utf8ToCp932(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\n"
        "<html>\r\n"
        "<head>\r\n"
        "<title>タゼルのテスト</title>\r\n"
        "</head>\r\n"
        "<body>\r\n"
        "<!-- 見出しと本文 -->\r\n"
        "<h1>日本語のページ</h1>\r\n"
        "<p>これは　手書きの HTML です。(括弧の対応)</p>\r\n"
        "\t<ul>\r\n"
        "\t<li><a href=\"http://example.jp/\">リンク</a></li>\r\n"
        "\t<li>半角ｶﾀｶﾅ と 全角カタカナ</li>\r\n"
        "\t</ul>\r\n"
        "<p class=\"note\">選択された行がここにあります。</p>\r\n"
        "</body>\r\n"
        "</html>\r\n");
    // A file named on the command line replaces the page: its bytes are taken as UTF-8 and
    // converted the same way. If it cannot be opened, the built-in page stays.
    if (argc > 1) {
        QFile f(QString::fromLocal8Bit(argv[1]));
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray b = f.readAll();
            text = tazel::Utf8ToCp932(std::string_view(b.constData(), static_cast<std::size_t>(b.size())));
        }
    }
    w.Editor().Lines().SetText(text);
    w.Editor().PutMark(7, 1);
    w.Editor().PutMark(10, 12);
    w.Editor().SetSelection(12, 5, 13, 12);
    w.Editor().SetRowCol(8, 40);
    // The selection is set once more after the caret move, so it is the last change made before
    // the first paint.
    w.Editor().SetSelection(12, 5, 13, 12);
    w.View().Sync();
    w.resize(820, 460);
    w.setWindowTitle(QStringLiteral("Tazel editor widget"));
    w.show();
    w.setFocus();
    return app.exec();
}
