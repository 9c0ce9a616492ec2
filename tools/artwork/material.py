"""The faceplate's wrinkle-finish paint, its screen-printed ink and the camera's look.

Arrays are float32, rows x columns x channels, at artwork resolution, values 0..1.
"""

import numpy as np

PAINT = np.array([0.205, 0.078, 0.088], np.float32)  # oxblood wrinkle paint
INK = np.array([0.93, 0.80, 0.58], np.float32)  # cream-amber screen print
LIGHT_DIR = np.array([-0.45, -0.60, 0.66], np.float32)  # from the upper left, image y down
AMBIENT = 0.38
DIFFUSE = 0.78
PAINT_GLOSS = 0.10
PAINT_SHININESS = 28.0
INK_GLOSS = 0.04
WRINKLE_DEPTH = 2.6  # height of the wrinkle ridges, artwork pixels
GRAIN = 0.007  # film grain, standard deviation
FALLOFF = 0.36  # darkening of the corners by the light falloff


def band_noise(rng, shape, fine, coarse):
    """Gaussian noise band-passed between two feature sizes in pixels, unit deviation."""
    h, w = shape
    white = rng.standard_normal(shape).astype(np.float32)
    fy = np.fft.fftfreq(h).astype(np.float32)[:, None]
    fx = np.fft.rfftfreq(w).astype(np.float32)[None, :]
    f2 = fx * fx + fy * fy
    band = np.exp(-f2 * (np.pi * fine) ** 2) - np.exp(-f2 * (np.pi * coarse) ** 2)
    out = np.fft.irfft2(np.fft.rfft2(white) * band, s=shape).astype(np.float32)
    return out / (out.std() + 1e-9)


def blur(a, sigma):
    """Gaussian blur of a 2-D array (wrapping at the borders), sigma in pixels."""
    h, w = a.shape
    fy = np.fft.fftfreq(h).astype(np.float32)[:, None]
    fx = np.fft.rfftfreq(w).astype(np.float32)[None, :]
    kernel = np.exp(-2 * (np.pi * sigma) ** 2 * (fx * fx + fy * fy))
    return np.fft.irfft2(np.fft.rfft2(a) * kernel, s=a.shape).astype(np.float32)


def wrinkle_height(rng, shape):
    """Ridged noise: the crinkled skin of a wrinkle-finish paint."""
    n = band_noise(rng, shape, 2.2, 11.0)
    ridges = 1.0 - np.abs(n)
    ridges = np.clip(ridges, 0, None) ** 2
    swell = band_noise(rng, shape, 20.0, 120.0) * 0.35
    return (ridges + swell) * WRINKLE_DEPTH


def shade(height, albedo, gloss):
    """Lambert and Blinn shading of a height field lit from LIGHT_DIR."""
    gy, gx = np.gradient(height)
    n = np.stack([-gx, -gy, np.ones_like(height)], axis=-1)
    n /= np.linalg.norm(n, axis=-1, keepdims=True)
    l = LIGHT_DIR / np.linalg.norm(LIGHT_DIR)
    diffuse = np.clip(n @ l, 0, None)
    half = l + np.array([0, 0, 1], np.float32)
    half /= np.linalg.norm(half)
    spec = np.clip(n @ half, 0, None) ** PAINT_SHININESS
    return albedo * (AMBIENT + DIFFUSE * diffuse)[..., None] + (gloss * spec)[..., None]


def falloff(shape):
    """Light falloff of the photograph: brightest a little left of centre near the top."""
    h, w = shape
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    dx = (x - 0.45 * w) / (0.75 * w)
    dy = (y - 0.25 * h) / (0.95 * h)
    return (1.0 - FALLOFF * np.clip(dx * dx + dy * dy, 0, 1.5))[..., None]


def paint_albedo(rng, shape):
    """Paint colour with the slight mottling of a sprayed finish."""
    mottle = band_noise(rng, shape, 40.0, 400.0) * 0.035 + band_noise(rng, shape, 2.0, 12.0) * 0.02
    return PAINT[None, None, :] * (1.0 + mottle[..., None])


def printed(paint, ink_mask, screen_noise):
    """Ink laid over the paint, a little thin where the screen was starved."""
    coverage = ink_mask * np.clip(0.93 + 0.07 * screen_noise, 0, 1)
    albedo = paint * (1 - coverage[..., None]) + INK[None, None, :] * coverage[..., None]
    gloss = PAINT_GLOSS * (1 - coverage) + INK_GLOSS * coverage
    return albedo, gloss


def grain(rng, shape):
    mono = rng.standard_normal(shape).astype(np.float32) * GRAIN
    chroma = rng.standard_normal(shape + (3,)).astype(np.float32) * GRAIN * 0.35
    return mono[..., None] + chroma


def to_srgb8(linear_ish):
    return (np.clip(linear_ish, 0, 1) * 255 + 0.5).astype(np.uint8)
