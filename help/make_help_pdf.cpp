// Build tool: turns the Markdown source of the help document into Tolvane-Help.pdf.
//
//   make_help_pdf SOURCE.md OUTPUT.pdf VERSION
//
// "@VERSION@" in the source becomes VERSION. The first chapter after the title page starts a new page. The
// PDF is written under a temporary name and renamed into place, so a failed run leaves no partial document
// for the build to mistake for a finished one.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QTextTable>
#include <QTextTableFormat>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kBodyFamily = "Liberation Sans";
constexpr const char* kCodeFamily = "Liberation Mono";
constexpr double kBodyPoints = 10.0;
const QColor kHeadingColour(0x1F, 0x3A, 0x68);

int Fail(const QString& message) {
  std::fprintf(stderr, "make_help_pdf: %s\n", message.toLocal8Bit().constData());
  return 1;
}

bool IsCode(const QTextCharFormat& format) {
  return format.fontFixedPitch() ||
         format.fontFamilies().toStringList().contains(QStringLiteral("monospace"));
}

// Whether every fragment of the block is code: a line of a code block rather than text with inline code.
bool IsCodeBlock(const QTextBlock& block) {
  bool any = false;
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    if (!IsCode(it.fragment().charFormat())) return false;
    any = true;
  }
  return any;
}

// Headings in the house colour and sizes, code in the monospaced face on a grey ground, ruled tables, and the
// chapters starting on a new page after the title page. Lengths are pixels at 96 dots per inch; the layout
// scales them to the printer.
void StyleDocument(QTextDocument& doc) {
  int chapter = 0;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    QTextCursor cursor(block);
    QTextBlockFormat blockFormat = block.blockFormat();
    const int level = blockFormat.headingLevel();
    if (level > 0) {
      if (level == 1 && ++chapter == 2) blockFormat.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      blockFormat.setTopMargin(level == 1 ? 22 : level == 2 ? 14 : 10);
      blockFormat.setBottomMargin(level == 1 ? 8 : 4);
      cursor.setBlockFormat(blockFormat);
      QTextCharFormat heading;
      heading.setForeground(kHeadingColour);
      heading.setFontWeight(QFont::Bold);
      heading.setFontPointSize(level == 1 ? 18 : level == 2 ? 13 : 11.5);
      cursor.select(QTextCursor::BlockUnderCursor);
      cursor.mergeCharFormat(heading);
      continue;
    }
    if (IsCodeBlock(block) && cursor.currentTable() == nullptr) {
      blockFormat.setBackground(QColor(0xF0, 0xF0, 0xF0));
      blockFormat.setLeftMargin(12);
      blockFormat.setNonBreakableLines(true);
      cursor.setBlockFormat(blockFormat);
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!IsCode(fragment.charFormat())) continue;
      QTextCursor range(&doc);
      range.setPosition(fragment.position());
      range.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      QTextCharFormat code;
      code.setFontFamilies({QString::fromLatin1(kCodeFamily)});
      code.setFontPointSize(kBodyPoints * 0.9);
      range.mergeCharFormat(code);
    }
  }
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (table == nullptr) continue;
    QTextTableFormat format = table->format();
    format.setBorder(1);
    format.setBorderBrush(QColor(0x90, 0x90, 0x90));
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellPadding(3);
    format.setCellSpacing(0);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setTopMargin(4);
    format.setBottomMargin(6);
    table->setFormat(format);
    // The header row on a light ground.
    for (int column = 0; column < table->columns(); ++column) {
      QTextTableCell cell = table->cellAt(0, column);
      QTextCharFormat cellFormat = cell.format();
      cellFormat.setBackground(QColor(0xE4, 0xEA, 0xF4));
      cell.setFormat(cellFormat);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // No display is needed to lay out text and write a PDF.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  if (argc != 4) return Fail(QStringLiteral("usage: make_help_pdf SOURCE.md OUTPUT.pdf VERSION"));
  const QString sourcePath = QString::fromLocal8Bit(argv[1]);
  const QString outputPath = QString::fromLocal8Bit(argv[2]);
  const QString version = QString::fromLocal8Bit(argv[3]);

  QFile source(sourcePath);
  if (!source.open(QIODevice::ReadOnly))
    return Fail(sourcePath + QStringLiteral(": ") + source.errorString());
  QString markdown = QString::fromUtf8(source.readAll());
  markdown.replace(QStringLiteral("@VERSION@"), version);

  QTextDocument doc;
  QFont body(QString::fromLatin1(kBodyFamily));
  body.setPointSizeF(kBodyPoints);
  doc.setDefaultFont(body);
  doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
  if (doc.isEmpty()) return Fail(sourcePath + QStringLiteral(": no text"));

  QSaveFile output(outputPath);
  if (!output.open(QIODevice::WriteOnly))
    return Fail(outputPath + QStringLiteral(": ") + output.errorString());
  {
    QPdfWriter writer(&output);
    writer.setTitle(QStringLiteral("Tolvane Help"));
    writer.setCreator(QStringLiteral("Tolvane ") + version);
    // QTextDocument::print adds 2 cm of margin inside the page layout, and the page numbers in it.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    StyleDocument(doc);
    doc.print(&writer);
  }
  if (!output.commit()) return Fail(outputPath + QStringLiteral(": ") + output.errorString());
  return 0;
}
