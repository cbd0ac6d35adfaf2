#pragma once

// The window as the program sees it: a top-level window of fixed size that shows a TImage's
// picture, hands every character typed into it to the handler the application installs, and
// reports an error escaping that handler in a modal error box. It is the same code on every
// system (form.cpp); what only a system can do, it asks of that system's native window
// (native_window.h).
//
// Errors: the window raises none. Whatever the key handler lets out (EInOutError, or any other
// std::exception) is caught where the character is dispatched and shown in the error box, and
// the window goes on. A system that cannot open a window at all ends the program in its
// backend (OpenNativeWindow).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap.h"
#include "image.h"

namespace orbits {

// A window as the program stores it, before it meets a screen.
struct FormDescription {
    int left = 0, top = 0;  // the outer top-left corner (frame included) on the screen
    int client_width = 0, client_height = 0;  // designed for text height 13; see window_rules.h
    std::string caption;
    // Every text the window's status line may show (SetStatusText): a system that fits the
    // window below its status line makes room for the tallest.
    std::vector<std::string> status_texts = {};
    // The maps an explorer beside the picture offers (OnExplore), by name; none when empty.
    std::vector<std::string> explorer_maps = {};
};

// What the program answers an explorer's request with (TForm::OnExplore).
struct ExplorerAnswer {
    std::string error;  // one line, when the run could not be made; then the rest is empty
    std::string words;  // what the run shows, in words
    std::string table;  // the run's whole table, for the user to save (CSV)
    // The columns and rows the explorer shows: each row one cell a column, or no cell for
    // rows left out between the ones around it.
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    int marked_row = -1;              // the row to mark, an index into rows; -1 for none
    const TImage* picture = nullptr;  // the run's picture; must outlive the answer
};

// A top-level window with a single border of fixed size (minimize and close, no maximize),
// the button-face background colour and no control that takes the focus, so the window
// itself receives every key. Its client size is the stored one scaled to the screen's text
// height when it is constructed; its position is never scaled.
class TForm {
public:
    explicit TForm(const FormDescription& description);
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    int ClientWidth() const;
    int ClientHeight() const;

    // Shows `image`'s picture pixel for pixel from the client area's top-left corner, and
    // the background colour wherever there is no picture (all of it before the image has a
    // surface). `image` must outlive the window.
    void SetImage(const TImage& image);

    // The picture the window manager and the task bar show for the window.
    void SetIcon(const Bitmap& icon);

    // What the picture shows, in words, for a reader who cannot see it: a system that can
    // give the client area a text alternative (a page's canvas, for its screen readers)
    // gives it this one from the next repaint on. Empty until set.
    void SetPictureText(std::string text);

    // What the next key will do, in words: a system with a status line (a page's) shows it
    // there from the next repaint on. One of the description's status_texts; empty until set.
    void SetStatusText(std::string text);

    // The runs as a table for the user to save (CSV), made when a system that offers to save
    // it (a page's Save CSV) asks. None: the window keeps no table.
    std::function<std::string()> OnTable;

    // One run an explorer beside the picture asks for (a page's): the map chosen, the start
    // and the steps as the user typed them, and the most rows the explorer shows. It must
    // leave the keys' runs as they were. An exception escaping it is an error of the answer.
    std::function<ExplorerAnswer(std::string_view map, std::string_view start,
                                 std::string_view steps, int shown_rows)>
        OnExplore;

    // The creation event, raised once by Create.
    std::function<void()> OnCreate;

    // The resize event: the client area has taken a new size, which ClientWidth and
    // ClientHeight now give (a window shown maximized at start-up grows before its first
    // key). Minimizing raises none: the window comes back at the size it had. A window that
    // keeps its size never raises it.
    std::function<void()> OnResize;

    // The character-key event: once per character typed, with the character in UTF-8
    // (possibly a control character, or a single NUL byte). After it returns, the window
    // repaints once no further event is waiting. An exception escaping it is caught here
    // and shown in the error box, captioned with the application's title; until the box is
    // dismissed the window takes no characters, and event handling then goes on.
    std::function<void(std::string_view character)> OnKeyPress;

    // The shared side of the window, known only to form.cpp.
    struct Impl;

protected:
    // The derived window calls this at the end of its constructor, once its controls and
    // handlers exist.
    void Create();

private:
    friend void RunApplication(TForm& main_form);
    std::unique_ptr<Impl> impl_;
};

// Shows `main_form` and handles events until the user closes it. Where the events come from
// a loop of the system's own (a web page's), it hands the thread to that loop and never
// returns: the objects the caller made stay alive, undestroyed, for as long as the program.
void RunApplication(TForm& main_form);

}  // namespace orbits
