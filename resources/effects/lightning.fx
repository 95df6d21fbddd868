# Lightning: the bolt's strips are gathered in an off-screen target (colour
# premultiplied by its alpha), which is then laid over the picture.
# Parameters: Texture1, Texture2 (textures).
#   BlendMask_Max        strips into the target: picture x vertex colour, summed, capped at 1
#   CommonTex            the target over the picture
#   Blend_ScreenTex      picture (Texture1) screened with the target (Texture2)
#   Blend_ColorDodgeTex  picture (Texture1) dodged by the target (Texture2)
#   Blend_SumTex         the target added to the picture

sampler Texture1 linear wrap
sampler Texture2 linear clamp

technique BlendMask_Max
  pass
    blend one one
    cull none
    depth off
    fragment mask

technique CommonTex
  pass
    blend one invsrcalpha
    cull none
    depth off
    fragment target

technique Blend_ScreenTex
  pass
    blend off
    cull none
    depth off
    fragment screen

technique Blend_ColorDodgeTex
  pass
    blend off
    cull none
    depth off
    fragment dodge

technique Blend_SumTex
  pass
    blend one one
    cull none
    depth off
    fragment sum

glsl common
uniform sampler2D Texture1;
uniform sampler2D Texture2;
end

glsl mask
void main() {
  vec4 t = texture(Texture1, v_texcoord0.xy);
  float a = t.a * v_diffuse.a;
  o_color = vec4(t.rgb * v_diffuse.rgb * a, a);
}
end

glsl target
void main() {
  o_color = min(texture(Texture1, v_texcoord0.xy), vec4(1.0));
}
end

glsl screen
void main() {
  vec3 bg = texture(Texture1, v_texcoord0.xy).rgb;
  vec3 g = min(texture(Texture2, v_texcoord0.xy).rgb, vec3(1.0));
  o_color = vec4(1.0 - (1.0 - bg) * (1.0 - g), 1.0);
}
end

glsl dodge
void main() {
  vec3 bg = texture(Texture1, v_texcoord0.xy).rgb;
  vec3 g = min(texture(Texture2, v_texcoord0.xy).rgb, vec3(0.996));
  o_color = vec4(min(bg / (1.0 - g), vec3(1.0)), 1.0);
}
end

glsl sum
void main() {
  o_color = vec4(min(texture(Texture1, v_texcoord0.xy).rgb, vec3(1.0)), 0.0);
}
end
