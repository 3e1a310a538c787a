// The simulator's table as text, TSV or JSON, and its chart as SVG.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/simulate.h"
#include "game/core/welth_status.h"

namespace app::sim {

namespace {

// Output longer than the buffer is cut short by snprintf, not written past its end.
std::string fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}
// Takes a share from 0 to 1 and leaves the sign to the column header: 0.346 gives 35. Each share
// is rounded alone, so three shares of a third print as 33, 33 and 33 and do not add up to 100.
std::string percent(double share) { return fixed(share * 100.0, 0); }

// One column of the text and TSV tables. A new entry in kColumns appears in both, header and cells
// alike, but the JSON fields are written out separately in formatTable.
struct Column {
    const char* header; // text and TSV
    int width;          // text
    std::string (*cell)(const Row&);
};

// Tier shares are named by the outfit a player sees at the end.
const Column kColumns[] = {
    {"level", 5, [](const Row& r) { return std::to_string(r.level); }},
    {"policy", 8, [](const Row& r) { return std::string(policyName(r.policy)); }},
    {"patches", 7, [](const Row& r) { return std::to_string(r.facts.patches); }},
    {"threshold", 9, [](const Row& r) { return std::to_string(r.facts.threshold); }},
    {"rich%", 5, [](const Row& r) { return percent(r.facts.richChance); }},
    {"items", 5, [](const Row& r) { return std::to_string(r.facts.items); }},
    {"met", 5, [](const Row& r) { return fixed(r.met, 1); }},
    {"runs", 5, [](const Row& r) { return std::to_string(r.runs); }},
    {"win%", 5, [](const Row& r) { return percent(r.winRate); }},
    {"0star%", 6, [](const Row& r) { return percent(r.stars[0]); }},
    {"1star%", 6, [](const Row& r) { return percent(r.stars[1]); }},
    {"2star%", 6, [](const Row& r) { return percent(r.stars[2]); }},
    {"Poor%", 5, [](const Row& r) { return percent(r.tiers[0]); }},
    {"BelowNormal%", 12, [](const Row& r) { return percent(r.tiers[1]); }},
    {"Normal%", 7, [](const Row& r) { return percent(r.tiers[2]); }},
    {"BelewRich%", 10, [](const Row& r) { return percent(r.tiers[3]); }},
    {"Rich%", 5, [](const Row& r) { return percent(r.tiers[4]); }},
    {"Business%", 9, [](const Row& r) { return percent(r.tiers[5]); }},
    {"Bling%", 6, [](const Row& r) { return percent(r.tiers[6]); }},
    {"meanPoints", 10, [](const Row& r) { return fixed(r.meanPoints, 0); }},
    {"bestPoints", 10, [](const Row& r) { return std::to_string(r.bestPoints); }},
    {"meanSeconds", 11, [](const Row& r) { return fixed(r.meanSeconds, 1); }},
};

// Aligns to the right. Text already as wide as the column is returned whole, so a long number
// shifts the rest of its line but never loses digits.
std::string pad(const std::string& s, int width) {
    return s.size() >= static_cast<std::size_t>(width) ? s : std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

// Fit for text between tags only: quotes pass through unchanged, so an attribute value would need
// more. Going one character at a time keeps the ampersands it adds from being escaped again.
std::string escapeXml(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}

} // namespace

// JSON is built apart from the columns and returns early, with shares as fractions instead of
// whole percentages. Without rows it gives an empty array, while text and TSV still print their
// header line.
std::string formatTable(const std::vector<Row>& rows, Format format) {
    std::ostringstream out;
    if (format == Format::Json) {
        // The ordered variant keeps keys in the order they are set below; the plain one would sort
        // them by name.
        nlohmann::ordered_json all = nlohmann::ordered_json::array();
        for (const Row& r : rows) {
            nlohmann::ordered_json j;
            j["level"] = r.level;
            j["policy"] = policyName(r.policy);
            j["patches"] = r.facts.patches;
            j["threshold"] = r.facts.threshold;
            j["richChance"] = std::round(r.facts.richChance * 100) / 100;
            j["items"] = r.facts.items;
            j["met"] = std::round(r.met * 100) / 100;
            j["runs"] = r.runs;
            // Shares keep four decimals: one win in three runs gives 3333.33, rounded to 3333,
            // written as 0.3333.
            j["winRate"] = std::round(r.winRate * 1e4) / 1e4;
            j["stars"] = {std::round(r.stars[0] * 1e4) / 1e4, std::round(r.stars[1] * 1e4) / 1e4,
                          std::round(r.stars[2] * 1e4) / 1e4};
            nlohmann::ordered_json tiers;
            // Seven matches the tier range 0 to 6 that summarise clamps into; both have to change
            // together if a tier is added.
            for (int t = 0; t < 7; ++t)
                tiers[welthStatusName(static_cast<welthStatus>(t))] = std::round(r.tiers[t] * 1e4) / 1e4;
            j["tiers"] = tiers;
            j["meanPoints"] = std::round(r.meanPoints * 10) / 10;
            j["bestPoints"] = r.bestPoints;
            j["meanSeconds"] = std::round(r.meanSeconds * 100) / 100;
            j["unfinished"] = r.unfinished;
            all.push_back(std::move(j));
        }
        out << all.dump(1) << "\n";
        return out.str();
    }
    const bool tsv = format == Format::Tsv;
    // Comparing the address with the start of the array finds the first column, which gets no
    // separator in front. TSV cells go out unpadded, since spaces would become part of the value.
    for (const Column& c : kColumns) out << (&c == kColumns ? "" : tsv ? "\t" : " ") << (tsv ? c.header : pad(c.header, c.width));
    out << "\n";
    for (const Row& r : rows) {
        for (const Column& c : kColumns) {
            out << (&c == kColumns ? "" : tsv ? "\t" : " ") << (tsv ? c.cell(r) : pad(c.cell(r), c.width));
        }
        out << "\n";
    }
    std::int32_t unfinished = 0;
    for (const Row& r : rows) unfinished += r.unfinished;
    // TSV leaves this line out so that every line there has the same columns.
    if (unfinished > 0 && !tsv) out << unfinished << " runs reached the time limit before the end and count as lost\n";
    return out.str();
}

std::string plotSvg(const std::vector<Row>& rows) {
    // One panel per policy, a bar per level: the share of runs won with two
    // stars (gold), one star (silver), none (bronze) stacked from the bottom,
    // so the top of the bar is the win rate; lost runs are the red rest.
    std::vector<Policy> policies;
    std::int32_t first = 0, last = 0;
    for (const Row& r : rows) {
        if (std::find(policies.begin(), policies.end(), r.policy) == policies.end()) policies.push_back(r.policy);
        // Zero means no level seen yet, which works because parseOptions lets no level below 1
        // through.
        first = first == 0 ? r.level : std::min(first, r.level);
        last = std::max(last, r.level);
    }
    // Counts the span of level numbers, not the rows, since each level appears once per policy. An
    // empty table uses 1 to keep barW from dividing by zero.
    const int levels = rows.empty() ? 1 : last - first + 1;
    // Each level gets at least 22 units: 10 levels share the minimum of 300 and get 30 each, 20
    // levels widen the panel to 440. The bars, drawn 2 narrower than barW, therefore keep a
    // positive width.
    const double left = 60, panelW = std::max(300.0, 22.0 * levels), panelH = 150, gap = 46, top = 70;
    const double width = left + panelW + 30;
    const double height = top + static_cast<double>(policies.size()) * (panelH + gap) + 30;
    const double barW = panelW / levels;
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n";
    svg << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg << "<text x=\"" << left << "\" y=\"24\" font-size=\"16\" font-weight=\"bold\">Share of runs per level: won with "
           "2, 1 or 0 stars, or lost</text>\n";
    const struct {
        const char* name;
        const char* color;
    } keys[] = {{"2 stars", "#e0a800"}, {"1 star", "#9aa5b1"}, {"0 stars", "#b9773a"}, {"lost", "#e8b4b0"}};
    // The order of keys is also the stacking order of the bars, which take their colours by the
    // same index.
    for (int k = 0; k < 4; ++k) {
        const double x = left + k * 90.0;
        svg << "<rect x=\"" << x << "\" y=\"36\" width=\"12\" height=\"12\" fill=\"" << keys[k].color << "\"/>"
            << "<text x=\"" << x + 16 << "\" y=\"46\">" << keys[k].name << "</text>\n";
    }
    svg << "<text x=\"" << left + 4 * 90.0 << "\" y=\"46\">(top of the coloured bar = win rate)</text>\n";
    for (std::size_t p = 0; p < policies.size(); ++p) {
        // SVG's y grows downwards, so y0 is the panel's top edge and y0 + panelH its zero line.
        // The first panel starts at 70, the second at 70 + 150 + 46 = 266.
        const double y0 = top + static_cast<double>(p) * (panelH + gap);
        svg << "<text x=\"" << left << "\" y=\"" << y0 - 6 << "\" font-weight=\"bold\">" << escapeXml(policyName(policies[p]))
            << "</text>\n";
        for (int g = 0; g <= 4; ++g) {
            const double y = y0 + panelH - panelH * g / 4.0;
            svg << "<line x1=\"" << left << "\" x2=\"" << left + panelW << "\" y1=\"" << y << "\" y2=\"" << y
                << "\" stroke=\"#dddddd\"/><text x=\"" << left - 6 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\">"
                << g * 25 << "%</text>\n";
        }
        for (const Row& r : rows) {
            if (r.policy != policies[p]) continue;
            const double x = left + (r.level - first) * barW;
            // Lost runs have 0 stars too, so stars[0] mixes them with starless wins; those wins
            // are worked out from the win rate instead. With a win rate of 0.7, 0.3 at two stars
            // and 0.25 at one, 0.15 are starless wins and 0.3 lost, giving heights of 45, 37.5,
            // 22.5 and 45, together 150.
            const double shares[4] = {r.stars[2], r.stars[1], r.winRate - r.stars[1] - r.stars[2], 1.0 - r.winRate};
            double y = y0 + panelH;
            for (int k = 0; k < 4; ++k) {
                // Shares are sums of many 1/n steps, so the subtraction above can land just below
                // zero, and SVG does not allow a negative height.
                const double h = std::max(0.0, shares[k]) * panelH;
                // Moved up before drawing, because a rect's y is its top edge.
                y -= h;
                if (h > 0)
                    svg << "<rect x=\"" << x + 1 << "\" y=\"" << y << "\" width=\"" << barW - 2 << "\" height=\"" << h
                        << "\" fill=\"" << keys[k].color << "\"/>\n";
            }
            // Beyond 40 levels only every fifth is labelled, counted from the first: 1, 6, 11 for
            // levels 1-50.
            if (levels <= 40 || (r.level - first) % 5 == 0)
                svg << "<text x=\"" << x + barW / 2 << "\" y=\"" << y0 + panelH + 14 << "\" text-anchor=\"middle\""
                    << " font-size=\"10\">" << r.level << "</text>\n";
        }
        // The win rate as a line over the bars, easy to follow across levels.
        svg << "<polyline fill=\"none\" stroke=\"#2b6cb0\" stroke-width=\"2\" points=\"";
        // Points are joined in row order, so a policy's rows must come by rising level, as
        // simulate builds them. The half step puts each point over the middle of its bar.
        for (const Row& r : rows) {
            if (r.policy == policies[p])
                svg << left + (r.level - first + 0.5) * barW << "," << y0 + panelH - r.winRate * panelH << " ";
        }
        svg << "\"/>\n";
    }
    svg << "<text x=\"" << left + panelW / 2 << "\" y=\"" << height - 8 << "\" text-anchor=\"middle\">level</text>\n";
    svg << "</svg>\n";
    return svg.str();
}

} // namespace app::sim
