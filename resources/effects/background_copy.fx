# Background copy: the background drawn shifted by "offset" (texture units; the content moves
# by +offset). The lookup wraps around, so whole-picture shifts change nothing (wrapped in
# the shader: a clamped sampler costs a software rasteriser less than a repeating one). "Mask" keeps the copy to its region, showing "Beneath" (the background, bound only
# with a mask) where it shuts the copy out.
# The shift is the same everywhere, so the vertices carry the shifted lookup: one lookup a
# pixel.
# "Main" (over the picture alone) is blended by the mask instead: where the mask shuts the
# effect out, whatever was drawn before it stays as it is.
# Parameters: Background, Beneath, Mask; offset (2), MaskOn.
# "MainUnmasked" and "MainFXUnmasked" draw the same without a mask: no mask lookups at all.

sampler Background linear clamp
sampler Beneath linear clamp
sampler Mask linear clamp

technique Main
  pass
    blend srcalpha invsrcalpha
    cull none
    depth off
    vertex shifted
    fragment copy_over

technique MainUnmasked
  pass
    blend off
    cull none
    depth off
    vertex shifted
    fragment copy_unmasked

technique MainFX
  pass
    blend off
    cull none
    depth off
    vertex shifted
    fragment copy

technique MainFXUnmasked
  pass
    blend off
    cull none
    depth off
    vertex shifted
    fragment copy_unmasked

glsl common
uniform sampler2D Background;
// What the effect draws at this pixel, before the mask.
vec3 Drawn() {
  vec3 c = texture(Background, fract(v_texcoord0.xy)).rgb;
  return c;
}
end

glsl shifted
uniform vec2 offset;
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
  v_texcoord0 = vec4(a_tex0 - offset, 0.0, 1.0);
  v_texcoord1 = vec4(a_tex0, 0.0, 1.0);
}
end

glsl copy
uniform sampler2D Beneath;
uniform sampler2D Mask;
uniform float MaskOn;
void main() {
  vec3 c = Drawn();
  float m = MaskOn > 0.5 ? texture(Mask, v_texcoord1.xy).r : 1.0;
  o_color = vec4(mix(texture(Beneath, v_texcoord1.xy).rgb, c, m), 1.0);
}
end

glsl copy_over
uniform sampler2D Mask;
uniform float MaskOn;
void main() {
  vec3 c = Drawn();
  float m = MaskOn > 0.5 ? texture(Mask, v_texcoord1.xy).r : 1.0;
  o_color = vec4(c, m);
}
end

glsl copy_unmasked
void main() { o_color = vec4(Drawn(), 1.0); }
end
