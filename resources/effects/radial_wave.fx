# Radial wave: rings about "center". Distances are in picture widths ("bg_scale_factor"
# carries the aspect and the zoom); a ring every 2 pi / "frequency", moving one wavelength a
# unit of "time" (outwards when time runs forward). The lookup moves radially by
# "amplitude" times the wave and the crests catch a little light. "Mask" keeps the rings to
# its region, showing "Beneath" (the background, bound only with a mask) where it shuts
# them out. The vertices carry the place about the centre (linear); each pixel takes its
# distance and makes one lookup.
# "Main" (over the picture alone) is blended by the mask instead: where the mask shuts the
# effect out, whatever was drawn before it stays as it is.
# Parameters: Background, Beneath, Mask; Scale (2), bg_scale_factor (2), center (2),
# frequency, amplitude, time, MaskOn.
# "MainUnmasked" and "MainFXUnmasked" draw the same without a mask: no mask lookups at all.

sampler Background linear clamp
sampler Beneath linear clamp
sampler Mask linear clamp

technique Main
  pass
    blend srcalpha invsrcalpha
    cull none
    depth off
    vertex relative
    fragment radial_over

technique MainUnmasked
  pass
    blend off
    cull none
    depth off
    vertex relative
    fragment radial_unmasked

technique MainFX
  pass
    blend off
    cull none
    depth off
    vertex relative
    fragment radial

technique MainFXUnmasked
  pass
    blend off
    cull none
    depth off
    vertex relative
    fragment radial_unmasked

glsl common
uniform vec2 bg_scale_factor;
uniform sampler2D Background;
uniform float frequency;
uniform float amplitude;
uniform float time;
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
  vec2 p = v_texcoord0.zw;
  float r = length(p);
  float turns = r * frequency * 0.15915494 - time;
  vec2 dir = r > 1e-5 ? p / r : vec2(0.0);
  vec2 d = dir * (amplitude * SinTurns(turns)) * v_texcoord1.xy;
  vec3 c = texture(Background, uv + d).rgb * (1.0 + 0.08 * SinTurns(turns + 0.25));
  return c;
}
end

glsl relative
uniform vec2 center;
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
  v_texcoord0 = vec4(a_tex0, (a_tex0 - center) * bg_scale_factor);
  v_texcoord1 = vec4(1.0 / bg_scale_factor, 0.0, 1.0);
}
end

glsl radial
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

glsl radial_over
uniform sampler2D Mask;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  vec3 c = Drawn();
  float m = MaskOn > 0.5 ? texture(Mask, uv).r : 1.0;
  o_color = vec4(c, m);
}
end

glsl radial_unmasked
void main() { o_color = vec4(Drawn(), 1.0); }
end
