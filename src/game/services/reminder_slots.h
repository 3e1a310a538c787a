#pragma once
// The thirteen reminder slots of the game: the five coin reminders of every
// start, the four daily-reward reminders after a claim and the four spin
// reminders after the last spin. Each screen cancels its ids before it
// schedules them again, through NotificationReciveChecking::Instance().
#include <array>
#include <span>

#include "game/services/time_frame.h"

struct ReminderSlot {
    int id;
    int delay;       ///< in `unit`
    TimeFrame unit;
    int badge;
    const char* data;
    const char* text;
};

namespace reminderSlots {

inline constexpr const char* kDailyText = "🎁 Your reward is available get it now\nCollect Now";
inline constexpr const char* kSpinText = "🎁 Get exciting prizes\nSpin Now";

inline constexpr std::array<ReminderSlot, 13> kAll{{
    {0, 20, TimeFrame::Hours, 1, "GiveCoin_200", "💰 You have earned 200 Coins \nCollect Now"},
    {1, 40, TimeFrame::Hours, 2, "GiveCoin_400", "💰 You have earned 400 Coins \nCollect Now"},
    {2, 60, TimeFrame::Hours, 4, "GiveCoin_800", "💰 You have earned 800 Coins \nCollect Now"},
    {3, 80, TimeFrame::Hours, 5, "GiveCoin_1600", "💰 You have earned 1600 Coins \nCollect Now"},
    {4, 100, TimeFrame::Hours, 6, "GiveCoin_3200", "💰 You have earned 3200 Coins \nCollect Now"},
    {5, 4, TimeFrame::Hours, 1, "DailyReward_4H", kDailyText},
    {6, 8, TimeFrame::Hours, 2, "DailyReward_8H", kDailyText},
    {7, 12, TimeFrame::Hours, 3, "DailyReward_12H", kDailyText},
    {8, 16, TimeFrame::Hours, 4, "DailyReward_16H", kDailyText},
    {9, 30, TimeFrame::Min, 1, "SpinReward_30m", kSpinText},
    {10, 59, TimeFrame::Min, 1, "SpinReward_59m", kSpinText},
    {11, 90, TimeFrame::Min, 1, "SpinReward_90m", kSpinText},
    {12, 119, TimeFrame::Min, 1, "SpinReward_119m", kSpinText},
}};

/// The coin reminders 0..4, scheduled by Demo at every start.
inline constexpr std::span<const ReminderSlot> coin() { return std::span(kAll).subspan(0, 5); }
/// The daily-reward reminders 5..8, scheduled by the daily-reward screen after a claim.
inline constexpr std::span<const ReminderSlot> daily() { return std::span(kAll).subspan(5, 4); }
/// The spin reminders 9..12, scheduled by the spin screen when the last spin is spent.
inline constexpr std::span<const ReminderSlot> spin() { return std::span(kAll).subspan(9, 4); }

} // namespace reminderSlots
