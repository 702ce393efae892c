package org.halyard.keel;

// Stands in for the engine's Java renderer, which reports surface changes to the native side.
public final class KeelRenderer {
    static {
        System.loadLibrary("halyard_device");
    }

    private KeelRenderer() {}

    public static void deliverSurfaceChanged(int width, int height) {
        onSurfaceChanged(width, height);
    }

    public static native void onSurfaceChanged(int width, int height);
}
