/*
 * Edits a UTF-8 string whose caret and selection are counted in UTF-16 units, with text coming
 * from a keyboard object. Selecting the field opens the keyboard, and Update polls it while the
 * field stays selected. KeyboardStep turns its reports into SelectRange and Insert calls, and
 * edits that alter the text end in Changed, which refreshes the label and raises onChange. One
 * shared pointer names the selected field, so selecting another lets go of the first.
 */
#include "toolkit/UIInput.h"

#include <algorithm>

#include "toolkit/Utf16Units.h"

namespace orv::toolkit {
namespace {

UIInput::KeyboardOpener& Opener() {
    static UIInput::KeyboardOpener opener;
    return opener;
}

UIInput* gSelection = nullptr;

}  // namespace

void UIInput::SetKeyboardOpener(KeyboardOpener opener) {
    Opener() = std::move(opener);
}

UIInput* UIInput::selection() {
    return gSelection;
}

int UIInput::Length() const {
    return Utf16Length(_value);
}

void UIInput::Changed() {
    UpdateLabel();
    onChange.Execute();
}

void UIInput::SetValue(std::string value) {
    if (characterLimit > 0 && Utf16Length(value) > characterLimit) {
        value.resize(ByteOffsetAtMostUnits(value, characterLimit));
    }
    // Compared before the move below takes the text away. Setting an equal value puts the caret at
    // the end and refreshes the label but raises no onChange.
    const bool changed = value != _value;
    _value = std::move(value);
    _selectionStart = _selectionEnd = Length();
    if (changed) {
        Changed();
    } else {
        UpdateLabel();
    }
}

void UIInput::SetSelectionStart(int position) {
    SelectRange(position, _selectionEnd);
}
void UIInput::SetSelectionEnd(int position) {
    SelectRange(_selectionStart, position);
}

// The start may lie after the end, and that direction is kept. Positions outside the text are
// clamped. In a text of one letter, a surrogate pair and another letter, the pair covers units 1
// to 3, so a range from 2 to 4 grows to 1 to 4.
void UIInput::SelectRange(int start, int end) {
    const int length = Length();
    start = std::clamp(start, 0, length);
    end = std::clamp(end, 0, length);
    // Never half a surrogate pair: a caret inside one moves after it, a
    // range grows to cover the whole character.
    auto down = [&](int units) {
        return Utf16Length(_value.substr(0, ByteOffsetAtMostUnits(_value, units)));
    };
    auto up = [&](int units) {
        return Utf16Length(_value.substr(0, ByteOffsetAtUnits(_value, units)));
    };
    if (start == end) {
        _selectionStart = _selectionEnd = up(end);
    } else if (start < end) {
        _selectionStart = down(start);
        _selectionEnd = up(end);
    } else {
        _selectionStart = up(start);
        _selectionEnd = down(end);
    }
}

void UIInput::Insert(std::string_view text) {
    const int from = std::min(_selectionStart, _selectionEnd);
    const int to = std::max(_selectionStart, _selectionEnd);
    const std::size_t fromByte = ByteOffsetAtUnits(_value, from);
    const std::size_t toByte = ByteOffsetAtUnits(_value, to);
    std::string inserted(text);
    if (characterLimit > 0) {
        // The selected text is about to go, so its length counts as free: limit 10, length 8 and 3
        // units selected leave room for 5.
        const int room = characterLimit - (Length() - (to - from));
        if (room <= 0) {
            inserted.clear();
        } else if (Utf16Length(inserted) > room) {
            inserted.resize(ByteOffsetAtMostUnits(inserted, room));
        }
    }
    // Nothing to add and nothing to remove, so no onChange. With a selection the code goes on and
    // deletes it, even if the limit left no room for new text.
    if (inserted.empty() && from == to) {
        return;
    }
    _value.replace(fromByte, toByte - fromByte, inserted);
    _selectionStart = _selectionEnd = from + Utf16Length(inserted);
    Changed();
}

void UIInput::DoBackspace() {
    if (_selectionStart == _selectionEnd) {
        if (_selectionEnd == 0) {
            return;
        }
        // One character: a pair of surrogate units goes as one.
        const std::size_t caretByte = ByteOffsetAtUnits(_value, _selectionEnd);
        std::size_t start = caretByte;
        // Steps back over UTF-8 continuation bytes to the first byte of the character. A four-byte
        // character before the caret takes four steps and counts as 2 units. The caret is past 0
        // here, so the first step cannot wrap.
        do {
            --start;
        } while (start > 0 && (static_cast<unsigned char>(_value[start]) & 0xC0) == 0x80);
        const int removed = Utf16Length(std::string_view(_value).substr(start, caretByte - start));
        _value.erase(start, caretByte - start);
        _selectionStart = _selectionEnd = _selectionEnd - removed;
        Changed();
        return;
    }
    // Inserting nothing over a range deletes the range.
    Insert({});
}

void UIInput::UpdateLabel() {
    if (UILabel* target = label.Get()) {
        target->SetText(_value.empty() && !_selected ? defaultText : _value);
    }
}

void UIInput::OnSelect(bool selected) {
    if (selected) {
        OnSelectEvent();
    } else {
        OnDeselectEvent();
    }
}

void UIInput::OnSelectEvent() {
    SetSelected(true);
}
void UIInput::OnDeselectEvent() {
    SetSelected(false);
}

void UIInput::SetSelected(bool selected) {
    // Ends repeated calls early, so disabling a field that is not selected does nothing.
    if (selected == _selected) {
        return;
    }
    _selected = selected;
    if (selected) {
        if (gSelection && gSelection != this) {
            // The other field closes its keyboard before this one opens its own. It also clears
            // gSelection, so the pointer is set only afterwards.
            gSelection->SetSelected(false);
        }
        gSelection = this;
        // Put back by KeyboardStep when the keyboard is canceled.
        _valueAtSelect = _value;
        _selectionStart = _selectionEnd = Length();
        // Without an opener the field is still selected, but KeyboardStep has nothing to poll.
        _keyboard = Opener() ? Opener()(_value, keyboardType) : nullptr;
    } else {
        if (gSelection == this) {
            gSelection = nullptr;
        }
        if (_keyboard) {
            _keyboard->SetActive(false);
            _keyboard = nullptr;
        }
    }
    UpdateLabel();
}

void UIInput::ForceFinishComposing() {
    if (_keyboard) {
        _keyboard->FinishComposing();
    }
}

void UIInput::KeyboardStep() {
    UIInputKeyboard* kb = _keyboard;
    if (!kb) {
        return;
    }
    kb->Poll();
    const std::string text = kb->text();
    const int leftMove = std::max(0, kb->leftMoveLen());
    const bool composedBefore = kb->isComposingBeforeInput();
    // A tail shown selected before is let go of even when nothing else came
    // (composing finished).
    if (!text.empty() || kb->isComposing() || leftMove > 0 || composedBefore) {
        if (composedBefore) {
            // The composing tail is shown as a selection, and Insert would replace it. Moving the
            // caret to its end leaves removal to leftMove: in "abcd" with "cd" composing, the
            // caret goes to 4, a left move of 2 deletes "cd", and the new text goes in at 2.
            _selectionStart = _selectionEnd = std::max(_selectionStart, _selectionEnd);
        }
        // Input methods count UTF-16 units: a pair before the caret is two.
        if (leftMove > 0) {
            SelectRange(_selectionEnd - leftMove, _selectionEnd);
            Insert({});
        }
        Insert(text);
        if (kb->isComposing()) {
            // Shows the part still being composed as the selection.
            SelectRange(_selectionEnd - kb->composingLen(), _selectionEnd);
        } else if (composedBefore) {
            UpdateLabel();
        }
    }
    kb->Reset();
    if (kb->done() || !kb->active()) {
        // Read before SetSelected lets go of the keyboard.
        const bool canceled = kb->wasCanceled();
        if (canceled) {
            SetValue(_valueAtSelect);
        }
        // Comes before onSubmit, so a handler finds the field already closed and can select it
        // again.
        SetSelected(false);
        if (!canceled) {
            onSubmit.Execute();
        }
    }
}

void UIInput::Update() {
    if (_selected) {
        KeyboardStep();
    }
}

void UIInput::OnDisable() {
    SetSelected(false);
}

void UIInput::OnApplicationPause(bool paused) {
    if (paused && _keyboard) {
        // Leaves the field selected; KeyboardStep ends the edit once the keyboard reports that it
        // is no longer active.
        _keyboard->SetActive(false);
    }
}

void UIInput::RemapReferences(const engine::CloneMap& map) {
    label = map.Remap(label);
}

}  // namespace orv::toolkit
