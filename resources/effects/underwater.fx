# Underwater wobble: the lookup moves in x by a sine across y and in y by a sine across x,
# "frequency" (x, y) radians over the picture (x carries the aspect, so the wobble is
# round), "amplitude" in texture units, running with "time"; a weaker second harmonic keeps
# it from looking mechanical. The sines are a polynomial (error below 0.001 of the wave):
# the library sine costs about as much as a texture lookup per pixel in software GL.
# "Main" (over the picture alone) is blended by the mask instead: where the mask shuts the
# effect out, whatever was drawn before it stays as it is.
# Parameters: Background, Mask; Scale (2), frequency (2), amplitude, time, MaskOn.

sampler Background linear mirror
sampler Mask linear clamp

technique Main
  pass
    blend srcalpha invsrcalpha
    cull none
    depth off
    fragment underwater_over

technique MainUnmasked
  pass
    blend off
    cull none
    depth off
    fragment underwater_unmasked

technique MainFX
  pass
    blend off
    cull none
    depth off
    fragment underwater

technique MainFXUnmasked
  pass
    blend off
    cull none
    depth off
    fragment underwater_unmasked

glsl common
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
uniform sampler2D Mask;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  vec3 c = texture(Background, Wobble(uv)).rgb;
  float m = MaskOn > 0.5 ? texture(Mask, uv).r : 1.0;
  o_color = vec4(mix(texture(Background, uv).rgb, c, m), 1.0);
}
end

glsl underwater_over
uniform sampler2D Background;
uniform sampler2D Mask;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  o_color = vec4(texture(Background, Wobble(uv)).rgb, MaskOn > 0.5 ? texture(Mask, uv).r : 1.0);
}
end

glsl underwater_unmasked
uniform sampler2D Background;
void main() { o_color = vec4(texture(Background, Wobble(v_texcoord0.xy)).rgb, 1.0); }
end
