# Waves travelling along "direction": the background lookup moves along "direction_n" by
# "amplitude" times a sine of "frequency" radians a square unit, whose crests run along
# "direction" at one wavelength per unit of "time". Crests catch a little light. "Mask"
# keeps the waves to its region, showing "Beneath" (the background, bound only with a mask)
# where it shuts them out. The phase is linear over the picture, so the vertices carry it;
# each pixel takes its sine and makes one lookup.
# "Main" (over the picture alone) is blended by the mask instead: where the mask shuts the
# effect out, whatever was drawn before it stays as it is.
# Parameters: Background, Beneath, Mask; Scale (2), direction (2), direction_n (2), frequency,
# amplitude, time, MaskOn.
# "MainUnmasked" and "MainFXUnmasked" draw the same without a mask: no mask lookups at all.

sampler Background linear clamp
sampler Beneath linear clamp
sampler Mask linear clamp

technique Main
  pass
    blend srcalpha invsrcalpha
    cull none
    depth off
    vertex phase
    fragment waves_over

technique MainUnmasked
  pass
    blend off
    cull none
    depth off
    vertex phase
    fragment waves_unmasked

technique MainFX
  pass
    blend off
    cull none
    depth off
    vertex phase
    fragment waves

technique MainFXUnmasked
  pass
    blend off
    cull none
    depth off
    vertex phase
    fragment waves_unmasked

glsl common
uniform sampler2D Background;
uniform vec2 direction_n;
uniform float amplitude;
// sin(2 pi x) to within 0.001: a refined parabola over each period, far cheaper than sin()
// on a software rasteriser. Its cosine is SinTurns(x + 0.25).
float SinTurns(float x) {
  float u = fract(x) * 2.0 - 1.0;
  float p = 4.0 * u * (1.0 - abs(u));
  return -(p + 0.225 * (p * abs(p) - p));
}
// What the effect draws at this pixel, before the mask.
vec3 Drawn() {
  vec2 uv = v_texcoord0.xy;
  float turns = v_texcoord0.z;
  vec2 d = direction_n * (amplitude * SinTurns(turns));
  vec3 c = texture(Background, uv + d).rgb * (1.0 + 0.06 * SinTurns(turns + 0.25));
  return c;
}
end

glsl phase
uniform vec2 Scale;
uniform vec2 direction;
uniform float frequency;
uniform float time;
void main() {
  // As the device places geometry: depth 0..1 to -1..1, the half-pixel centre offset,
  // framebuffer rows from the top.
  vec4 clip = u_proj * (u_worldView * vec4(a_position.xyz, 1.0));
  clip.z = clip.z * 2.0 - clip.w;
  clip.x += clip.w / u_target.x;
  clip.y = -clip.y + clip.w / u_target.y;
  gl_Position = clip;
  v_diffuse = vec4(1.0);
  v_specular = vec3(0.0);
  // z: the phase in turns (periods).
  float turns = frequency * dot(a_tex0 * Scale, direction) * 0.15915494 - time;
  v_texcoord0 = vec4(a_tex0, turns, 1.0);
  v_texcoord1 = vec4(0.0, 0.0, 0.0, 1.0);
}
end

glsl waves
uniform sampler2D Beneath;
uniform sampler2D Mask;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  vec3 c = Drawn();
  float m = MaskOn > 0.5 ? texture(Mask, uv).r : 1.0;
  o_color = vec4(mix(texture(Beneath, uv).rgb, c, m), 1.0);
}
end

glsl waves_over
uniform sampler2D Mask;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  vec3 c = Drawn();
  float m = MaskOn > 0.5 ? texture(Mask, uv).r : 1.0;
  o_color = vec4(c, m);
}
end

glsl waves_unmasked
void main() { o_color = vec4(Drawn(), 1.0); }
end
