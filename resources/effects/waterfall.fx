# Waterfall over the effect's own grid. "Noise": the background inside the region shivers by a
# noise picture ("NoiseMap", tiled by "bump_scale") scrolling along the fall ("noise_shift"),
# "noise_amplitude" in texture units. "ColorWaves": one draw per layer; each shows the
# background looked up at "shift" (so it slides along the fall), tinted by "base_color",
# weighted by "transluency" and by how bright it is: "treshold" 1 lets everything but the
# darkest parts fall, lower values only the bright water.
# Both fade out towards the grid's sides and ends, so the region has no visible outline; both
# blend over what lies beneath, which keeps it where the fade or the mask shuts them out.
# "NoiseUnmasked" and "ColorWavesUnmasked" draw the same without a mask: no mask lookup at all.
# The background is mirrored beyond the picture in the shader: a clamped sampler costs a
# software rasteriser less than a mirroring one.
# Parameters: Background, Mask, NoiseMap; noise_shift (2), bump_scale (2), noise_amplitude,
# base_color (3), treshold, shift (2), transluency, MaskOn.

sampler Background linear clamp
sampler Mask linear clamp
sampler NoiseMap linear wrap

technique Noise
  pass
    blend srcalpha invsrcalpha
    cull none
    depth off
    vertex place
    fragment noise

technique NoiseUnmasked
  pass
    blend srcalpha invsrcalpha
    cull none
    depth off
    vertex place
    fragment noise_unmasked

technique ColorWaves
  pass
    blend srcalpha invsrcalpha
    cull none
    depth off
    vertex place
    fragment waves

technique ColorWavesUnmasked
  pass
    blend srcalpha invsrcalpha
    cull none
    depth off
    vertex place
    fragment waves_unmasked

glsl common
uniform sampler2D Background;
uniform sampler2D Mask;
uniform float MaskOn;
float MaskAt(vec2 uv) { return MaskOn > 0.5 ? texture(Mask, uv).r : 1.0; }
vec3 BackgroundAt(vec2 uv) { return texture(Background, 1.0 - abs(1.0 - mod(uv, 2.0))).rgb; }
// v_texcoord1: the place in the grid, x along its rows and y from the first row to the last.
// sin(2 pi x) to within 0.001: a refined parabola over each period, far cheaper than sin()
// on a software rasteriser.
float SinTurns(float x) {
  float u = fract(x) * 2.0 - 1.0;
  float p = 4.0 * u * (1.0 - abs(u));
  return -(p + 0.225 * (p * abs(p) - p));
}
float EdgeFade() {
  vec2 g = v_texcoord1.xy;
  return smoothstep(0.0, 0.2, g.x) * smoothstep(1.0, 0.8, g.x) * smoothstep(0.0, 0.06, g.y) *
         smoothstep(1.0, 0.9, g.y);
}
uniform sampler2D NoiseMap;
uniform float noise_amplitude;
// The "Noise" technique before the mask: the background shivered by the noise, faded at the edges.
vec4 Shivered() {
  vec2 uv = v_texcoord0.xy;
  vec2 n = texture(NoiseMap, v_texcoord0.zw).rg * 2.0 - 1.0;
  return vec4(BackgroundAt(uv + n * noise_amplitude), EdgeFade());
}
uniform vec3 base_color;
uniform float treshold;
uniform vec2 shift;
uniform float transluency;
// One "ColorWaves" layer before the mask (its alpha not yet clamped).
vec4 Strands() {
  vec2 uv = v_texcoord0.xy;
  vec3 c = BackgroundAt(uv + shift);
  float luma = dot(c, vec3(0.299, 0.587, 0.114));
  float w = smoothstep(1.0 - treshold, 1.0 - treshold + 0.25, luma);
  // Strands of water across the fall: uneven, so the sheet does not look painted.
  float x = v_texcoord1.x;
  float strands = 0.55 + 0.45 * SinTurns(x * 6.5253527 + SinTurns(x * 2.0690143) * 0.39788736) *
                         SinTurns(x * 3.6605637 + 0.27056340);
  return vec4(c + base_color + vec3(0.12) * strands, transluency * w * strands * EdgeFade());
}
end

glsl place
uniform vec2 noise_shift;
uniform vec2 bump_scale;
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
  // zw: the noise lookup of the "Noise" technique (linear over the grid).
  v_texcoord0 = vec4(a_tex0, a_tex0 * bump_scale + noise_shift);
  // The grid has 2 x 2 cells, vertices row by row: the index gives the place in it.
  v_texcoord1 = vec4(float(gl_VertexID % 3) * 0.5, float(gl_VertexID / 3) * 0.5, 0.0, 1.0);
}
end

glsl noise
void main() {
  vec4 c = Shivered();
  o_color = vec4(c.rgb, c.a * MaskAt(v_texcoord0.xy));
}
end

glsl noise_unmasked
void main() { o_color = Shivered(); }
end

glsl waves
void main() {
  vec4 c = Strands();
  o_color = vec4(c.rgb, clamp(c.a * MaskAt(v_texcoord0.xy), 0.0, 1.0));
}
end

glsl waves_unmasked
void main() {
  vec4 c = Strands();
  o_color = vec4(c.rgb, clamp(c.a, 0.0, 1.0));
}
end
