// The roll form's values and the window's controls: which control shows which value, and the two passes
// over all of them, pull (the controls' values into the form) and push (the form's values shown).
//
// The passes run for every line the server sends, so each binding remembers what its control showed
// when it was last read or written, and a control the user has not touched since is neither read nor
// converted again.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;
class ValueLabel;

class FormBinder {
public:
    // Told of a box that does not hold a number, with the text to show; it shows it (modal) and the
    // binder puts the focus in the box.
    using Complain = std::function<void(const std::string& message)>;

    explicit FormBinder(Complain complain);
    ~FormBinder();
    FormBinder(const FormBinder&) = delete;
    FormBinder& operator=(const FormBinder&) = delete;

    // The bindings, in the order the passes take them.
    void Number(QLineEdit* box, unsigned& value);
    void Number(ValueLabel* label, unsigned& value);
    void Text(QLineEdit* box, std::string& value);
    void Text(QLabel* label, std::string& value);
    void Text(ValueLabel* label, std::string& value);
    void ComboText(QComboBox* box, std::string& value);
    void Check(QAbstractButton* box, int& value);

    // Brings every control's value into its member. A box that does not read as an unsigned decimal
    // number stops the pass there: the player is told, the focus goes to the box, and the members after
    // it keep their values. A pull the program runs by itself (`background`, for a server line or a
    // timer) tells nobody and does not stop: a box that holds no number yet (the player is typing in it)
    // keeps its member at the last number it held, and the pass goes on. False on a bad box.
    bool Pull(bool background = false);
    // Shows every member in its control. A number box the player is typing in that holds no number yet
    // keeps the player's text while its member still holds what the box showed before.
    void Push();

    // The text shown for a box that does not hold an unsigned number.
    static const char* const kBadNumber;
    // Reads a box's text as a pull does: an unsigned 32-bit decimal number, blanks around it allowed.
    static bool ReadNumber(const QString& text, unsigned& value);

private:
    struct Binding;
    class LeaveWatch;
    // The player has left the box: when it does not hold a number and nothing has said so since, the
    // player is told, and the focus goes back to the box.
    void Left(Binding& b, unsigned reportsWhenLeft);
    // Tells the player of a bad box and puts the focus in it.
    void Report(Binding& b);

    std::vector<std::unique_ptr<Binding>> m_bindings;
    std::vector<QPointer<QObject>> m_watches;  // one for each number box, gone before the bindings
    Complain m_complain;
};
