package com.halyard.jnitest;

// Static methods for the native lookup tests, one per return kind the game calls.
public class JniTarget {
    private static int calls = 0;

    public static int add(int a, int b) {
        calls++;
        return a + b;
    }

    public static String greet(String name) {
        calls++;
        return "hello " + name;
    }

    public static boolean isPositive(long value) {
        calls++;
        return value > 0;
    }

    public static void touch() {
        calls++;
    }

    public static int getCalls() {
        return calls;
    }

    public static int length(String text) {
        return text.length();
    }

    public static String fail(String why) {
        throw new IllegalStateException(why);
    }

    // Not static: a static lookup must not find it.
    public int instanceOnly() {
        return 1;
    }
}
