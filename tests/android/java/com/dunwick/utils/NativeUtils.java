package com.dunwick.utils;

import com.halyard.devicetest.Device;

// Stands in for the device's leaderboard class.
public final class NativeUtils {
    private NativeUtils() {}

    public static void showLeaderboard(String boardId) {
        Device.record("showLeaderboard", boardId);
    }

    public static void submitScore(String boardId, long score) {
        Device.record("submitScore", boardId, score);
    }
}
