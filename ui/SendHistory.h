// The lines the player sent by hand in this run, brought back into the send box by Up and Down, newest
// first, as game clients do. What was being typed when Up was first pressed comes back past the newest.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class SendHistory {
public:
    // Keeps `line` as the newest, unless it is empty or repeats the newest; browsing starts afresh.
    void Keep(const std::string& line);
    // The line one older (Up) or one newer (Down) than the one shown, `typed` being the box's text now;
    // false when there is none further that way.
    bool Older(const std::string& typed, std::string& shown);
    bool Newer(std::string& shown);

private:
    std::vector<std::string> m_lines;  // oldest first
    std::size_t m_at = 0;              // the line shown; m_lines.size() when none is
    std::string m_draft;               // the box's text before browsing
};
