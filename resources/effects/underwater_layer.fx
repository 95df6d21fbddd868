# The underwater layer's wobble: the underwater program's look for a slide that never has a
# mask. A mask branch costs its two lookups on every pixel in software GL even when it is
# not taken, so the layer gets a program without it (one lookup per pixel).
# Parameters: Background; Scale (2), frequency (2), amplitude, time (Mask, MaskOn unused).

sampler Background linear mirror

technique Main
  pass
    blend off
    cull none
    depth off
    fragment underwater

technique MainFX
  pass
    blend off
    cull none
    depth off
    fragment underwater

glsl common
// As in the underwater program (effect files share no code).
uniform vec2 frequency;
uniform float amplitude;
uniform float time;
// sin(x) for any x: reduced to -pi..pi, a parabola, then its square corrects the shape.
float FastSin(float x) {
  x = (fract(x * 0.15915494 + 0.5) - 0.5) * 6.2831853;
  float y = 1.2732395 * x - 0.40528473 * x * abs(x);
  return 0.225 * (y * abs(y) - y) + y;
}
// The wobbled lookup position of `uv`.
vec2 Wobble(vec2 uv) {
  float t = time * 6.2831853;
  vec2 d;
  d.x = FastSin(uv.y * frequency.y + t) + 0.35 * FastSin(uv.y * frequency.y * 2.3 - t * 1.7 + 1.3);
  // cos(a) = sin(a + pi / 2)
  d.y = FastSin(uv.x * frequency.x + t * 0.8 + 1.5707963) +
        0.35 * FastSin(uv.x * frequency.x * 1.9 + t * 1.3 + 1.9707963);
  return uv + d * amplitude;
}
end

glsl underwater
uniform sampler2D Background;
void main() {
  o_color = vec4(texture(Background, Wobble(v_texcoord0.xy)).rgb, 1.0);
}
end
