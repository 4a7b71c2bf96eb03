#pragma once
// One seam for everything the program says to the user or asks of them.
// The application shows Qt dialogs; tests install a MessageRecorder.
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

class QWidget;

namespace ui {

// What to do with a changed row that is not saved yet, when the user leaves it.
enum class UnsavedAnswer { Save, Discard, Stay };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void info(const QString &text) = 0;
    virtual bool confirm(const QString &text) = 0;  // OK -> true, Cancel -> false
    virtual void errorReport(const QString &text) = 0;
    // Empty string when the user cancels.
    virtual QString openFileName(const QString &caption, const QString &dir, const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &path, const QString &filter) = 0;
    virtual void openWithDesktop(const QString &path) = 0;
    // A folder to write into; empty when the user cancels.
    virtual QString folderName(const QString &caption, const QString &dir) {
        Q_UNUSED(caption);
        Q_UNUSED(dir);
        return {};
    }
    // A new password typed twice alike (masked); empty when the user cancels. `text` says why.
    virtual QString newPassword(const QString &text) {
        Q_UNUSED(text);
        return {};
    }
    // Save, discard or stay with a changed row; `text` names what is left unsaved.
    virtual UnsavedAnswer unsavedChange(const QString &text) {
        Q_UNUSED(text);
        return UnsavedAnswer::Stay;
    }
};

// Plain message box with an OK button.
void info(const QString &text);
// OK/Cancel question; true only for OK.
bool confirm(const QString &text);
// The general error report: a message box with the error's text.
void errorReport(const QString &text);
QString openFileName(const QString &caption, const QString &dir = {}, const QString &filter = {});
QString saveFileName(const QString &caption, const QString &path = {}, const QString &filter = {});
void openWithDesktop(const QString &path);
QString folderName(const QString &caption, const QString &dir = {});
QString newPassword(const QString &text);
// Asks about a changed row before it would be left: save it, throw the change away, or go on editing.
UnsavedAnswer unsavedChange(const QString &text = {});
// The question unsavedChange asks when the caller names nothing in particular.
QString unsavedChangeText();

// Replaces the sink (nullptr restores the Qt dialogs). The caller keeps ownership.
void setMessageSink(MessageSink *sink);

// Answers from queues and keeps what was shown, for tests.
// Recorders nest like scopes: destroy them in the reverse order of their construction.
class MessageRecorder : public MessageSink {
public:
    enum class Kind { Info, Confirm, Error, OpenFile, SaveFile, OpenDesktop, Folder, NewPassword, Unsaved };
    struct Shown {
        Kind kind;
        QString text;
        QString path = {};    // the folder or file a file dialog was opened at
        QString filter = {};  // the file types a file dialog offered
    };

    MessageRecorder();   // installs itself
    ~MessageRecorder();  // restores the sink that was installed before it
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    std::deque<bool> confirmAnswers;           // empty -> answers true
    std::deque<QString> fileAnswers;           // empty -> answers "" (file and folder dialogs)
    std::deque<QString> passwordAnswers;       // empty -> answers "" (cancel)
    std::deque<UnsavedAnswer> unsavedAnswers;  // empty -> answers Stay
    std::vector<Shown> shown;

    QStringList texts(Kind kind) const;
    QStringList infos() const { return texts(Kind::Info); }
    QStringList errors() const { return texts(Kind::Error); }
    void clear() { shown.clear(); }

    void info(const QString &text) override;
    bool confirm(const QString &text) override;
    void errorReport(const QString &text) override;
    QString openFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &path, const QString &filter) override;
    void openWithDesktop(const QString &path) override;
    QString folderName(const QString &caption, const QString &dir) override;
    QString newPassword(const QString &text) override;
    UnsavedAnswer unsavedChange(const QString &text) override;

private:
    MessageSink *previous_ = nullptr;
};

}  // namespace ui
