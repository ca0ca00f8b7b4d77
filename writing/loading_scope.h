#pragma once
// A window's Loading flag set for the length of a scope, whatever leaves it:
// the fields' change events then take what code writes for no edit.
class LoadingScope {
public:
    explicit LoadingScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~LoadingScope() { flag_ = old_; }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    bool& flag_;
    bool old_;
};
