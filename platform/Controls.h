#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Colour.h"

// The live state that the window program keeps in its controls: menu check marks, check boxes, option
// buttons, list boxes, colour buttons. The engine reads and changes these objects; platform/qt binds each to
// a real widget through its observers, and without a window they are plain values.
namespace tolvane {

class Observable {
 public:
  using Observer = std::function<void()>;
  // Called after every change of the control's state. The id removes the observer again (a window that
  // closes).
  int AddObserver(Observer observer) {
    observers_.push_back({++lastId_, std::move(observer)});
    return lastId_;
  }
  void RemoveObserver(int id) {
    for (auto it = observers_.begin(); it != observers_.end(); ++it)
      if (it->first == id) {
        observers_.erase(it);
        return;
      }
  }

 protected:
  void Notify() const {
    // By index: an observer may add or remove observers while it runs.
    for (size_t i = 0; i < observers_.size(); ++i) {
      const Observer o = observers_[i].second;
      o();
    }
  }

 private:
  std::vector<std::pair<int, Observer>> observers_;
  int lastId_ = 0;
};

// A menu item: caption, check mark and enabled state.
class MenuItem : public Observable {
 public:
  MenuItem(std::string name, std::string caption) : name_(std::move(name)), caption_(std::move(caption)) {}
  const std::string& Name() const { return name_; }
  const std::string& Caption() const { return caption_; }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked) {
    if (checked_ == checked) return;
    checked_ = checked;
    Notify();
  }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Notify();
  }

 private:
  std::string name_, caption_;
  bool checked_ = false;
  bool enabled_ = true;
};

// A single check box holding 0 or 1.
class CheckBox : public Observable {
 public:
  CheckBox(std::string name, std::string caption) : name_(std::move(name)), caption_(std::move(caption)) {}
  const std::string& Name() const { return name_; }
  const std::string& Caption() const { return caption_; }
  int Value() const { return value_; }
  bool IsSet() const { return value_ != 0; }
  void SetValue(int value) {
    value = value != 0 ? 1 : 0;
    if (value_ == value) return;
    value_ = value;
    Notify();
  }

 private:
  std::string name_, caption_;
  int value_ = 0;
};

// An indexed group of check boxes (a control array). Its click handler runs whenever a box's value changes,
// whether the user or the program changed it, as the window toolkit's check boxes do.
class CheckGroup : public Observable {
 public:
  using ClickHandler = std::function<void(int index)>;
  CheckGroup(std::string name, std::vector<std::string> captions)
      : name_(std::move(name)), captions_(std::move(captions)), values_(captions_.size(), 0) {}
  const std::string& Name() const { return name_; }
  int Count() const { return static_cast<int>(values_.size()); }
  const std::string& Caption(int index) const { return captions_.at(static_cast<size_t>(index)); }
  int Value(int index) const { return values_.at(static_cast<size_t>(index)); }
  bool IsSet(int index) const { return Value(index) != 0; }
  void SetValue(int index, int value) {
    value = value != 0 ? 1 : 0;
    auto& slot = values_.at(static_cast<size_t>(index));
    if (slot == value) return;
    slot = value;
    Notify();
    if (onClick_) onClick_(index);
  }
  void SetClickHandler(ClickHandler handler) { onClick_ = std::move(handler); }

 private:
  std::string name_;
  std::vector<std::string> captions_;
  std::vector<int> values_;
  ClickHandler onClick_;
};

// A group of option buttons: at most one selected; -1 when none is.
class OptionGroup : public Observable {
 public:
  OptionGroup(std::vector<std::string> names, std::vector<std::string> captions)
      : names_(std::move(names)), captions_(std::move(captions)) {}
  int Count() const { return static_cast<int>(captions_.size()); }
  const std::string& Name(int index) const { return names_.at(static_cast<size_t>(index)); }
  const std::string& Caption(int index) const { return captions_.at(static_cast<size_t>(index)); }
  int Selected() const { return selected_; }
  bool IsSelected(int index) const { return selected_ == index; }
  void Select(int index) {
    if (index < -1 || index >= Count()) index = -1;
    if (selected_ == index) return;
    selected_ = index;
    Notify();
  }

 private:
  std::vector<std::string> names_, captions_;
  int selected_ = -1;
};

class TextBox : public Observable {
 public:
  explicit TextBox(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  const std::string& Text() const { return text_; }
  void SetText(std::string text) {
    if (text_ == text) return;
    text_ = std::move(text);
    Notify();
  }

 private:
  std::string name_;
  std::string text_;
};

// A list box: entries by index, at most one selected (-1 when none is). Selecting an entry, by the user or
// the program, runs the pick handler. What the entries are is the concern of the kind of list: a ListBox
// holds its texts, others make them on demand from what they show.
class ListControl : public Observable {
 public:
  explicit ListControl(std::string name) : name_(std::move(name)) {}
  ListControl(const ListControl&) = delete;
  ListControl& operator=(const ListControl&) = delete;
  virtual ~ListControl() = default;
  const std::string& Name() const { return name_; }
  virtual int Count() const = 0;
  // Appends the entry's text to `out` (no allocation of its own when `out` has room).
  virtual void AppendText(int index, std::string& out) const = 0;
  std::string Item(int index) const {
    std::string text;
    AppendText(index, text);
    return text;
  }
  // Every entry's text, in order.
  std::vector<std::string> Items() const {
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i) texts.push_back(Item(i));
    return texts;
  }
  virtual void Clear() = 0;
  int Selected() const { return selected_; }
  void Select(int index) {
    if (index < -1 || index >= Count()) index = -1;
    selected_ = index;
    Notify();
    if (index >= 0 && onPick_) onPick_(index);
  }
  void SetPickHandler(std::function<void(int)> handler) { onPick_ = std::move(handler); }

 protected:
  // For Clear: no entry stays selected.
  bool ForgetSelection() {
    const bool had = selected_ != -1;
    selected_ = -1;
    return had;
  }

 private:
  std::string name_;
  int selected_ = -1;
  std::function<void(int)> onPick_;
};

// A list box that holds its entries' texts (read in place).
class ListBox final : public ListControl {
 public:
  explicit ListBox(std::string name) : ListControl(std::move(name)) {}
  int Count() const override { return static_cast<int>(items_.size()); }
  const std::string& Item(int index) const { return items_.at(static_cast<size_t>(index)); }
  const std::vector<std::string>& Items() const { return items_; }
  void AppendText(int index, std::string& out) const override { out += Item(index); }
  void Clear() override {
    const bool hadItems = !items_.empty();
    if (!ForgetSelection() && !hadItems) return;
    items_.clear();
    Notify();
  }
  void AddItem(std::string text) {
    items_.push_back(std::move(text));
    Notify();
  }

 private:
  std::vector<std::string> items_;
};

// A command button whose background colour is a display colour of the map.
class ColourButton : public Observable {
 public:
  ColourButton(std::string name, std::string label, std::string settingsKey, Colour initial)
      : name_(std::move(name)), label_(std::move(label)), key_(std::move(settingsKey)), colour_(initial) {}
  const std::string& Name() const { return name_; }
  const std::string& Label() const { return label_; }
  const std::string& SettingsKey() const { return key_; }
  Colour BackColour() const { return colour_; }
  void SetBackColour(Colour c) {
    if (colour_ == c) return;
    colour_ = c;
    Notify();
  }

 private:
  std::string name_, label_, key_;
  Colour colour_;
};

// The shared progress window: caption, one text line and a bar; positions in twips.
class ProgressWindow : public Observable {
 public:
  struct Geometry {
    int left = 0, top = 0, width = 6000, height = 900;
  };
  const std::string& Caption() const { return caption_; }
  const std::string& LabelText() const { return label_; }
  double Minimum() const { return min_; }
  double Maximum() const { return max_; }
  double Value() const { return value_; }
  bool Visible() const { return visible_; }
  const Geometry& Frame() const { return frame_; }
  int LabelWidth() const { return labelWidth_; }
  int BarWidth() const { return barWidth_; }
  int BarLeft() const { return barLeft_; }

  void SetCaption(std::string caption) { Set(caption_, std::move(caption)); }
  void SetLabelText(std::string text) { Set(label_, std::move(text)); }
  void SetRange(double minimum, double maximum) {
    min_ = minimum;
    max_ = maximum;
    Notify();
  }
  // Values outside the range are clamped, as a progress bar would refuse them.
  void SetValue(double value) {
    if (value < min_) value = min_;
    if (value > max_) value = max_;
    if (value == value_) return;
    value_ = value;
    Notify();
  }
  void SetFrame(Geometry g) {
    frame_ = g;
    Notify();
  }
  void SetLayout(int labelWidth, int barWidth, int barLeft) {
    labelWidth_ = labelWidth;
    barWidth_ = barWidth;
    barLeft_ = barLeft;
    Notify();
  }
  void Show() { Set(visible_, true); }
  void Close() { Set(visible_, false); }

 private:
  template <typename T>
  void Set(T& slot, T value) {
    if (slot == value) return;
    slot = std::move(value);
    Notify();
  }
  std::string caption_, label_;
  double min_ = 0, max_ = 100, value_ = 0;
  bool visible_ = false;
  Geometry frame_;
  int labelWidth_ = 0, barWidth_ = 0, barLeft_ = 0;
};

// A timer: while enabled the window program calls its tick handler every interval.
class Timer : public Observable {
 public:
  explicit Timer(int intervalMs) : interval_(intervalMs) {}
  int IntervalMs() const { return interval_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Notify();
  }
  void SetTickHandler(std::function<void()> handler) { onTick_ = std::move(handler); }
  void Tick() const {
    if (onTick_) onTick_();
  }

 private:
  int interval_;
  bool enabled_ = false;
  std::function<void()> onTick_;
};

}  // namespace tolvane
