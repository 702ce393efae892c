package com.halyard.devicetest;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.StringJoiner;

// What the stand-ins for the device's Java classes share: the log of every call they received,
// with its arguments in order, and the answers the test asked them to give.
public final class Device {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, String> answers = new HashMap<>();
    private static String failing = "";
    private static String[] lastArguments = new String[0];

    private Device() {}

    // --- asked by the test ----------------------------------------------------------------

    public static void reset() {
        calls.clear();
        answers.clear();
        failing = "";
        lastArguments = new String[0];
    }

    // What the named method answers from now on ("true", "false" or a text).
    public static void answer(String method, String value) {
        answers.put(method, value);
    }

    // The same, with the text given as hexadecimal code points separated by spaces, so a test
    // can state any text in ASCII without relying on the conversion it tests.
    public static void answerCodePoints(String method, String codePoints) {
        StringBuilder text = new StringBuilder();
        for (String point : codePoints.trim().split(" +")) {
            text.appendCodePoint(Integer.parseInt(point, 16));
        }
        answers.put(method, text.toString());
    }

    // The named method throws from now on, after recording its call.
    public static void failIn(String method) {
        failing = method;
    }

    // The calls since the last take, one a line: method(argument|argument|...).
    public static String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    // The code points, in hexadecimal, of an argument of the last call.
    public static String argumentCodePoints(int index) {
        StringJoiner points = new StringJoiner(" ");
        lastArguments[index].codePoints().forEach(point -> points.add(Integer.toHexString(point)));
        return points.toString();
    }

    // --- used by the stand-ins --------------------------------------------------------------

    public static void record(String method, Object... arguments) {
        StringJoiner line = new StringJoiner("|", method + "(", ")");
        lastArguments = new String[arguments.length];
        for (int i = 0; i < arguments.length; i++) {
            lastArguments[i] = String.valueOf(arguments[i]);
            line.add(lastArguments[i]);
        }
        calls.add(line.toString());
        if (method.equals(failing)) {
            throw new IllegalStateException(method + " failed on purpose");
        }
    }

    public static String answerFor(String method, String otherwise) {
        return answers.getOrDefault(method, otherwise);
    }

    public static boolean answerFor(String method, boolean otherwise) {
        return Boolean.parseBoolean(answers.getOrDefault(method, Boolean.toString(otherwise)));
    }
}
