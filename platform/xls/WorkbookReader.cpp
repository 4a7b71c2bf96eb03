#include "platform/xls/WorkbookReader.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTime>
#include <cmath>

using namespace Qt::StringLiterals;

namespace xls {

namespace {
// More than any real sheet gives (a full sheet of short texts is far less): a reader that goes on
// writing is stopped before it fills the application's memory.
constexpr qsizetype kMaxAnswer = qsizetype(512) << 20;

QString programFileName() {
#if defined(Q_OS_WIN)
    return u"varnel-xls-reader.exe"_s;
#else
    return u"varnel-xls-reader"_s;
#endif
}

bool runnable(const QString &path) {
    const QFileInfo f(path);
    return f.isFile() && f.isExecutable();
}

// Runs the reader program on the file and gives its complete answer; a crash, a failure, the time
// limit or an answer too large is a ReadError naming the file.
QByteArray runReader(const ReaderProgram &program, const QString &path, const QString &sheet) {
    const QString name = QFileInfo(path).fileName();
    const auto failed = [&](const QString &why) {
        return ReadError(WorkbookReader::unreadableMessage(name) + u"\n("_s + why + u")"_s);
    };
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setStandardInputFile(QProcess::nullDevice());
    child.start(program.path, {path, sheet}, QIODevice::ReadOnly);
    if (!child.waitForStarted())
        throw ReadError(u"ไม่สามารถเปิดโปรแกรมอ่านไฟล์ Excel (%1) ได้ กรุณาติดตั้งโปรแกรมใหม่"_s.arg(program.path));
    const QDeadlineTimer deadline(program.timeLimitMs);
    QByteArray answer;
    for (;;) {
        answer += child.readAllStandardOutput();
        if (answer.size() > kMaxAnswer) {
            child.kill();
            child.waitForFinished();
            throw failed(u"ข้อมูลในไฟล์มากเกินกว่าที่อ่านได้"_s);
        }
        if (child.state() == QProcess::NotRunning) break;
        if (deadline.hasExpired()) {
            child.kill();
            child.waitForFinished();
            throw failed(u"อ่านไฟล์นานเกิน %1 วินาที"_s.arg(program.timeLimitMs / 1000.0));
        }
        child.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    if (child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0)
        throw failed(u"โปรแกรมอ่านไฟล์หยุดทำงานกลางคัน"_s);
    return answer;
}

// Doubles hold every whole number up to 2^53 exactly; beyond it a "whole" value may be rounded.
constexpr double kExactLimit = 9007199254740992.0;
bool whole(double d) {
    return std::isfinite(d) && std::fabs(d) < kExactLimit && d == std::floor(d);
}

QString numberText(double d) {
    if (whole(d)) return QString::number(qlonglong(d));
    return QString::number(d, 'g', 15);
}

// A serial day of the 1900 date system as an ISO date, time or both, to the millisecond where the
// value has them. Days 1 to 59 count from 1900-01-01; from 61 on one day fewer, because the system
// counts a 29 February 1900 that never was.
QString dateTimeText(double serial) {
    constexpr qint64 kDayMs = 86400000;
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) return numberText(serial);
    const qint64 ms = std::llround(serial * double(kDayMs));
    const qint64 days = ms / kDayMs;
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms % kDayMs));
    const QString timeText = time.toString(time.msec() ? u"HH:mm:ss.zzz"_s : u"HH:mm:ss"_s);
    if (days == 0) return timeText;
    const QDate date = QDate(1899, 12, days >= 61 ? 30 : 31).addDays(days);
    const QString dateText = date.toString(Qt::ISODate);
    return ms % kDayMs ? dateText + u' ' + timeText : dateText;
}

QString shown(const SheetCell &c) {
    switch (c.kind) {
        case SheetCell::Null:
            return {};
        case SheetCell::Text:
            return c.text;
        case SheetCell::Number:
            return numberText(c.number);
        case SheetCell::Boolean:
            return c.number != 0 ? u"TRUE"_s : u"FALSE"_s;
        case SheetCell::Error:
            return errorText(quint8(c.number));
        case SheetCell::DateTime:
            return dateTimeText(c.number);
    }
    return {};
}
}  // namespace

ReaderProgram ReaderProgram::standard() {
    ReaderProgram program;
    program.path = qEnvironmentVariable("VARNEL_XLS_READER");
    if (!program.path.isEmpty()) return program;
    const QString beside = QCoreApplication::instance()
                               ? QDir(QCoreApplication::applicationDirPath()).filePath(programFileName())
                               : programFileName();
    program.path = beside;
#ifdef VARNEL_XLS_READER_BUILT
    if (!runnable(beside) && runnable(QStringLiteral(VARNEL_XLS_READER_BUILT)))
        program.path = QStringLiteral(VARNEL_XLS_READER_BUILT);
#endif
    return program;
}

WorkbookReader::WorkbookReader(const QString &path, const QString &sheet)
    : WorkbookReader(path, sheet, ReaderProgram::standard()) {}

WorkbookReader::WorkbookReader(const QString &path, const QString &sheet, const ReaderProgram &program)
    : sheet_(sheet) {
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo::exists(path)) throw ReadError(u"ไม่พบไฟล์ %1"_s.arg(path));
    // Opened here first: a file the user may not read is said so, not taken for a damaged workbook.
    if (QFile probe(path); !QFileInfo(path).isFile() || !probe.open(QIODevice::ReadOnly))
        throw ReadError(unopenableMessage(name));
    if (!runnable(program.path))
        throw ReadError(u"ไม่พบโปรแกรมอ่านไฟล์ Excel (%1) กรุณาติดตั้งโปรแกรมใหม่"_s.arg(program.path));
    if (!cells_.parse(runReader(program, path, sheet)))
        throw ReadError(unreadableMessage(name) + u"\n(โปรแกรมอ่านไฟล์ส่งข้อมูลที่ไม่ถูกต้อง)"_s);
    if (cells_.refused()) throw ReadError(cells_.refusal());
    rows_ = cells_.rows() > 0 ? cells_.rows() - 1 : 0;
    for (int c = 0; c < cells_.columns(); ++c) {
        const SheetCell head = cell(-1, c);
        fields_ << (head.kind == SheetCell::Text ? head.text.trimmed() : text(-1, c));
    }
}

WorkbookReader::~WorkbookReader() = default;

void WorkbookReader::requireFields(const QStringList &names) const {
    QStringList missing;
    for (const QString &n : names)
        if (!fields_.contains(n)) missing << n;
    if (missing.isEmpty()) return;
    const QString shown =
        missing.size() > 5 ? missing.mid(0, 5).join(u", "_s) + u" …"_s : missing.join(u", "_s);
    throw ReadError(u"แผ่นงาน \"%1\" ไม่มีคอลัมน์ที่ต้องใช้ %2 คอลัมน์: %3\nแถวแรกต้องเป็นชื่อคอลัมน์ %4 ถึง %5"_s.arg(sheet_)
                        .arg(missing.size())
                        .arg(shown, names.first(), names.last()));
}

SheetCell WorkbookReader::cell(int row, int column) const {
    return cells_.cell(row + 1, column);
}

bool WorkbookReader::isNull(int row, int column) const {
    return row < -1 || row >= rows_ || cell(row, column).kind == SheetCell::Null;
}

QString WorkbookReader::text(int row, int column) const {
    if (row < -1 || row >= rows_) return {};
    return shown(cell(row, column));
}

QString WorkbookReader::where(int row, int column) const {
    const QString field =
        column >= 0 && column < fields_.size() ? fields_.at(column) : u"%1"_s.arg(column + 1);
    return u"แผ่นงาน \"%1\" แถวที่ %2 คอลัมน์ %3"_s.arg(sheet_).arg(sheetRow(row)).arg(field);
}

QString WorkbookReader::value(int row, int column) const {
    if (row < -1 || row >= rows_) return {};
    const SheetCell c = cell(row, column);
    if (c.kind == SheetCell::Error) throw ReadError(errorCellMessage(row, column, c));
    return shown(c);
}

QString WorkbookReader::errorCellMessage(int row, int column, const SheetCell &c) const {
    return u"%1: สูตรในเซลล์ให้ผลเป็นค่าผิดพลาด %2 กรุณาแก้ไขในไฟล์ก่อน"_s.arg(where(row, column),
                                                                     errorText(quint8(c.number)));
}

qlonglong WorkbookReader::wholeNumber(int row, int column) const {
    if (row < 0 || row >= rows_) return 0;
    const SheetCell c = cell(row, column);
    if (c.kind == SheetCell::Null) return 0;
    if (c.kind == SheetCell::Number && whole(c.number)) return qlonglong(c.number);
    // Only a cell that is refused pays for its message.
    if (c.kind == SheetCell::Error) throw ReadError(errorCellMessage(row, column, c));
    if (c.kind == SheetCell::Number)
        throw ReadError(u"%1: %2 ไม่ใช่จำนวนเต็ม (จำนวนเงินต้องเป็นสตางค์ ไม่มีทศนิยม)"_s.arg(where(row, column))
                            .arg(numberText(c.number)));
    // A text, a boolean or a date is not an amount, whatever number it is stored as.
    throw ReadError(u"%1: \"%2\" ไม่ใช่ตัวเลขจำนวนเต็ม"_s.arg(where(row, column), shown(c).left(40)));
}

}  // namespace xls
